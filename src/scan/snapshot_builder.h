#pragma once

#include "base/json.h"
#include "scan/battery_report.h"
#include "scan/device_snapshot.h"
#include "scan/gpu_registry_memory.h"
#include "system/power_readings.h"
#include "system/nvme_health.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace brenvik {

// Everything one quick scan gathered from the machine, before parsing.
struct RawScanReadings {
    // The main probe's reply object.
    Json reply = Json::object();
    std::optional<PowerStatus> powerStatus;
    std::optional<MemoryStatus> memoryStatus;
    std::vector<GpuRegistryMemory> gpuMemory;
    std::vector<BatteryReportEntry> batteryReport;
    std::optional<std::int64_t> bootTimeMs;
    NvmeHealthMap nvmeLogs;
    std::optional<QString> cpuidBrand;
    bool hypervisorPresent = false;
    std::optional<std::int64_t> liveClockMhz;
    bool elevated = false;
    QDateTime takenAt;
    std::chrono::microseconds elapsed { 0 };
};

// The boot-time probe's reply: its "bootTimeMs" when that is a number other than 0.
std::optional<std::int64_t> bootTimeFromReply(const Json& reply);

// The notes that tell the technician which readings are missing and why, in
// their fixed order. `allNvmeLogged`: every internal disk has an NVMe health log.
std::vector<ScanWarning> scanWarnings(
    const Json& reply, const CpuInfo& cpu, bool smartDataFound, bool allNvmeLogged, bool elevated, bool batteryReportEmpty);

// Parses the readings into the snapshot. Throws only what a parser throws.
DeviceSnapshot buildDeviceSnapshot(const RawScanReadings& readings);

} // namespace brenvik
