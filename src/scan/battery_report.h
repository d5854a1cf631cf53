#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

// One battery of the report that powercfg writes; the only source of cycle counts.
struct BatteryReportEntry {
    std::optional<std::int64_t> designCapacity;
    std::optional<std::int64_t> fullChargeCapacity;
    std::optional<std::int64_t> cycleCount;
    QString id;
    QString serialNumber;
    QString manufacturer;
    QString chemistry;

    bool operator==(const BatteryReportEntry&) const = default;
};

// Every "Battery" element of the report's XML, in document order; a text the
// XML reader rejects gives no entry at all.
std::vector<BatteryReportEntry> parseBatteryReport(const QString& xml);

} // namespace brenvik
