#pragma once

#include "scan/battery_parser.h"
#include "scan/cpu_parser.h"
#include "scan/display_parser.h"
#include "scan/memory_parser.h"
#include "system/power_readings.h"
#include "scan/scan_warning.h"
#include "scan/storage_info.h"
#include "scan/system_parser.h"

#include <QDateTime>

#include <chrono>
#include <optional>
#include <vector>

namespace brenvik {

// One quick scan's reading of the machine.
struct DeviceSnapshot {
    // When the readings were complete.
    QDateTime takenAt;
    std::chrono::microseconds elapsed { 0 };
    SystemInfo system;
    CpuInfo cpu;
    MemoryInfo memory;
    StorageInfo storage;
    BatteryInfo battery;
    DisplayInfo display;
    std::vector<ScanWarning> warnings;
    std::optional<MemoryStatus> memoryStatus;

    bool operator==(const DeviceSnapshot&) const = default;
};

} // namespace brenvik
