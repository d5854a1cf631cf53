#pragma once

#include "scan/disk_verdict.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

class AppLocalizations;
struct ScanSummary;

// "+7" for a gain, the plain number for none or a loss ("0", "-3").
QString formatSignedDelta(std::int64_t delta);

// "2025/03/07 09:05" from the time's own calendar fields, 24-hour clock.
QString formatDocumentDate(const QDateTime& time);

// The verdict whose stored name is exactly `name`.
std::optional<DiskVerdict> diskVerdictByName(const QString& name);

// The label of a stored graphics stress verdict name; empty for any other text.
QString gpuStressVerdictLabel(const QString& name, const AppLocalizations& catalogue);

// Manufacturer and model joined by one blank, each left out when empty.
QString deviceName(const ScanSummary& summary);

} // namespace brenvik
