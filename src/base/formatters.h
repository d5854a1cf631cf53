#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace brenvik {

// A real written with exactly `fractionDigits` digits after the point, rounded
// to nearest with exact halves away from zero (1.25 → "1.3"), ASCII digits, no grouping.
QString formatFixed(double value, int fractionDigits);

// 1024-based sizes with the decimal unit names: "0 B" below one byte, else
// B, KB, MB, GB, TB or PB with `fractionDigits` digits (1024 ^ 6 and more stay in PB).
QString formatByteSize(std::int64_t bytes, int fractionDigits = 1);

// An ISO 8601 date or date-time as scripts and files write them; none when the
// text is not in that form. With a zone the result is UTC, else local time.
std::optional<QDateTime> tryParseDate(const QString& text);

// The parts that are not empty, joined with `separator`: ("Dell", "", "7070"), " " → "Dell 7070".
QString joinNonEmpty(const QStringList& parts, const QString& separator);

// 42 → "42%", (12.345, 1) → "12.3%".
QString formatPercent(double value, int decimals = 0);

// Day/month/year hour:minute of the time's own calendar fields ("7/3/2025 09:05"):
// day, month and year without padding, hour and minute always two digits,
// Western digits in every language.
QString formatShortDateTime(const QDateTime& time);

class AppLocalizations;

// A temperature without decimals and the degree unit of the catalogue's
// language ("°C" or "°م"); the process-wide current catalogue when none is given.
QString formatTemperature(double celsius, const AppLocalizations* catalogue = nullptr);

} // namespace brenvik
