#include "scan/snapshot_builder.h"

#include "scan/smart_attributes.h"
#include "scan/storage_parser.h"
#include "system/json_readers.h"

#include <algorithm>

namespace brenvik {

namespace {

// Absent, null, an empty list or an empty object; a value of any other kind counts as present.
bool missingOrEmpty(const Json& reply, std::string_view key)
{
    const Json& value = jsonField(reply, key);
    return value.is_null() || ((value.is_array() || value.is_object()) && value.empty());
}

} // namespace

std::optional<std::int64_t> bootTimeFromReply(const Json& reply)
{
    return reply.is_object() ? jsonNonZeroInt(jsonField(reply, "bootTimeMs")) : std::nullopt;
}

std::vector<ScanWarning> scanWarnings(
    const Json& reply, const CpuInfo& cpu, bool smartDataFound, bool allNvmeLogged, bool elevated, bool batteryReportEmpty)
{
    std::vector<ScanWarning> warnings;
    const auto add = [&warnings](ScanWarningKind kind) { warnings.push_back({ kind, {}, {} }); };
    if (cpu.identityMatches == false) {
        warnings.push_back({ ScanWarningKind::cpuIdentityMismatch, cpu.name, cpu.cpuidBrand });
    }
    if (missingOrEmpty(reply, "disks")) {
        add(ScanWarningKind::disksUnreadable);
    }
    if (missingOrEmpty(reply, "monitors")) {
        add(ScanWarningKind::noEdid);
    }
    if (!smartDataFound && !allNvmeLogged) {
        add(ScanWarningKind::smartUnavailable);
    }
    if (missingOrEmpty(reply, "reliab") && !elevated && !allNvmeLogged) {
        add(ScanWarningKind::reliabilityNeedsAdmin);
    }
    const bool wmiShowsBattery
        = !missingOrEmpty(reply, "battStat") || !missingOrEmpty(reply, "battFull") || !missingOrEmpty(reply, "battCim");
    if (batteryReportEmpty && wmiShowsBattery) {
        add(ScanWarningKind::powercfgUnavailable);
    }
    return warnings;
}

DeviceSnapshot buildDeviceSnapshot(const RawScanReadings& readings)
{
    const Json& reply = readings.reply;
    const auto smartData = parseSmartData(reply);
    const QSet<QString> predictedFailures = parseSmartStatus(reply);

    DeviceSnapshot snapshot;
    snapshot.system = parseSystemInfo(reply, readings.bootTimeMs);
    // The hypervisor bit is also set on real machines running Windows' own
    // virtualisation-based security; only the firmware names tell a virtual machine.
    const bool isVm = readings.hypervisorPresent
        && looksVirtual(
            snapshot.system.manufacturer, snapshot.system.model, snapshot.system.biosManufacturer, snapshot.system.biosVersion);
    snapshot.cpu = parseCpu(reply, readings.liveClockMhz, readings.cpuidBrand, isVm);
    snapshot.storage = parseDisks(reply, readings.elevated, predictedFailures, readings.nvmeLogs, smartData);
    const std::vector<PhysicalDisk> internal = internalDisks(snapshot.storage);
    const bool allNvmeLogged = !internal.empty()
        && std::all_of(internal.begin(), internal.end(), [](const PhysicalDisk& d) { return d.nvmeHealth.has_value(); });
    snapshot.warnings
        = scanWarnings(reply, snapshot.cpu, !smartData.empty(), allNvmeLogged, readings.elevated, readings.batteryReport.empty());
    snapshot.takenAt = readings.takenAt;
    snapshot.elapsed = readings.elapsed;
    snapshot.memory = parseMemory(reply);
    const std::optional<PowerStatus>& power = readings.powerStatus;
    snapshot.battery = parseBatteries(reply, power ? power->acOnline : std::nullopt, power ? power->batteryPercent : std::nullopt,
        power ? power->batteryLifeSeconds : std::nullopt, power && power->batterySaver, readings.batteryReport);
    snapshot.display = parseDisplays(reply, readings.gpuMemory);
    snapshot.memoryStatus = readings.memoryStatus;
    return snapshot;
}

} // namespace brenvik
