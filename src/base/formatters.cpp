#include "base/formatters.h"

#include "base/app_localizations.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace brenvik {

namespace {

// Adds one unit in the last place of a decimal text made of digits and one
// optional point ("9.9" → "10.0").
std::string incrementLastDigit(std::string digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.') {
            continue;
        }
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return "1" + digits;
}

} // namespace

QString formatFixed(double value, int fractionDigits)
{
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("NaN") : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    }
    fractionDigits = std::clamp(fractionDigits, 0, 20);
    // Far more digits than a double carries, so the digit after the kept ones
    // is the value's own and not a rounding artefact.
    constexpr int extraDigits = 60;
    std::array<char, 512> buffer {};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                         std::chars_format::fixed, fractionDigits + extraDigits);
    if (ec != std::errc()) {
        return QString::number(value, 'f', fractionDigits);
    }
    const std::string exact(buffer.data(), end);
    const std::size_t point = exact.find('.');
    std::string kept = exact.substr(0, point + (fractionDigits > 0 ? 1 + static_cast<std::size_t>(fractionDigits) : 0));
    if (exact[point + 1 + static_cast<std::size_t>(fractionDigits)] >= '5') {
        kept = incrementLastDigit(kept);
    }
    const bool isZero = kept.find_first_not_of("0.") == std::string::npos;
    return QString::fromStdString((value < 0 && !isZero ? "-" : "") + kept);
}

QString formatByteSize(std::int64_t bytes, int fractionDigits)
{
    if (bytes < 1) {
        return QStringLiteral("0 B");
    }
    static const std::array<const char*, 6> units = {"B", "KB", "MB", "GB", "TB", "PB"};
    int exponent = static_cast<int>(std::floor(std::log(static_cast<double>(bytes)) / std::log(1024.0)));
    exponent = std::clamp(exponent, 0, 5);
    const double divisor = static_cast<double>(std::int64_t {1} << (10 * exponent));
    const double value = static_cast<double>(bytes) / divisor;
    return formatFixed(value, fractionDigits) + QLatin1Char(' ') + QLatin1String(units[static_cast<std::size_t>(exponent)]);
}

std::optional<QDateTime> tryParseDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
        R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"((?: ?([zZ])| ?([+-])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    int milliseconds = 0;
    if (m.hasCaptured(7)) {
        // Kept to the millisecond, the finest step QDateTime holds.
        milliseconds = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    }
    const QTime time(m.hasCaptured(4) ? m.captured(4).toInt() : 0, m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, milliseconds);
    if (!time.isValid()) {
        return std::nullopt;
    }
    if (m.hasCaptured(8)) {
        return QDateTime(date, time, QTimeZone::utc());
    }
    if (m.hasCaptured(9)) {
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        const int offsetSeconds = sign * (m.captured(10).toInt() * 3600 + (m.hasCaptured(11) ? m.captured(11).toInt() * 60 : 0));
        return QDateTime(date, time, QTimeZone::utc()).addSecs(-offsetSeconds);
    }
    return QDateTime(date, time);
}

QString formatPercent(double value, int decimals)
{
    return formatFixed(value, decimals) + QLatin1Char('%');
}

QString formatTemperature(double celsius, const AppLocalizations* catalogue)
{
    const bool arabic = (catalogue != nullptr ? *catalogue : currentAppLocalizations()).isArabic();
    return formatFixed(celsius, 0) + (arabic ? QStringLiteral("°م") : QStringLiteral("°C"));
}

QString formatShortDateTime(const QDateTime& time)
{
    return QLocale::c().toString(time, u"d/M/yyyy HH:mm");
}

QString joinNonEmpty(const QStringList& parts, const QString& separator)
{
    QStringList present = parts;
    present.removeAll(QString());
    return present.join(separator);
}

} // namespace brenvik
