#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace brenvik {

// The processor performance counters that give the live clock: the class,
// its two properties and the row of the whole processor.
extern const QString kProcessorCounterClass;
extern const QStringList kProcessorCounterProperties;
extern const QString kProcessorCounterFilter;

// The processor's effective clock in MHz from one row of those counters: the
// nominal frequency scaled by the performance percent (above 100 under boost).
// None without a row, or when the result is not between 100 and 10000 MHz.
std::optional<std::int64_t> effectiveCpuClockMhz(const std::optional<Json>& row);

} // namespace brenvik
