#include "system/cpu_clock.h"

#include "system/json_readers.h"

#include <cmath>

namespace brenvik {

const QString kProcessorCounterClass = QStringLiteral("Win32_PerfFormattedData_Counters_ProcessorInformation");
const QStringList kProcessorCounterProperties
    = { QStringLiteral("ProcessorFrequency"), QStringLiteral("PercentProcessorPerformance") };
const QString kProcessorCounterFilter = QStringLiteral("Name='_Total'");

std::optional<std::int64_t> effectiveCpuClockMhz(const std::optional<Json>& row)
{
    if (!row) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> frequency = jsonNonZeroInt(jsonField(*row, "ProcessorFrequency"));
    const std::optional<std::int64_t> percent = jsonNonZeroInt(jsonField(*row, "PercentProcessorPerformance"));
    if (!frequency || !percent || *frequency <= 0 || *percent <= 0) {
        return std::nullopt;
    }
    // std::round rounds halves away from zero.
    const double mhz = std::round(static_cast<double>(*frequency) * static_cast<double>(*percent) / 100.0);
    if (!(mhz > 100.0 && mhz < 10000.0)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(mhz);
}

} // namespace brenvik
