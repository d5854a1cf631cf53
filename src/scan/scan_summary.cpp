#include "scan/scan_summary.h"

#include "scan/device_snapshot.h"
#include "scan/disk_verdict.h"
#include "scan/health_score.h"
#include "scan/stored_json.h"
#include "system/probe_errors.h"

#include <algorithm>

namespace brenvik {

namespace {

template <typename T> Json orNull(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json orNull(const std::optional<QString>& value)
{
    return value ? Json(toStdString(*value)) : Json(nullptr);
}

const Json& storedList(const Json& object, std::string_view key)
{
    const Json& value = jsonField(object, key);
    if (!value.is_null() && !value.is_array()) {
        throw FormatError("stored value \"" + std::string(key) + "\" is not a list");
    }
    return value;
}

} // namespace

Json DiskSummary::toJson() const
{
    Json object = Json::object();
    object["mediaKind"] = toStdString(mediaKind);
    object["verdict"] = toStdString(verdict);
    object["sizeBytes"] = sizeBytes;
    object["healthPercent"] = orNull(healthPercent);
    object["wearPercent"] = orNull(wearPercent);
    return object;
}

DiskSummary DiskSummary::fromJson(const Json& object)
{
    DiskSummary disk;
    disk.mediaKind = storedText(object, "mediaKind");
    disk.verdict = storedText(object, "verdict");
    disk.sizeBytes = storedInteger(object, "sizeBytes").value_or(0);
    disk.healthPercent = storedInteger(object, "healthPercent");
    disk.wearPercent = storedInteger(object, "wearPercent");
    return disk;
}

ScanSummary ScanSummary::fromJson(const Json& object)
{
    ScanSummary summary;
    summary.manufacturer = storedText(object, "manufacturer");
    summary.model = storedText(object, "model");
    summary.osCaption = storedText(object, "osCaption");
    summary.cpuName = storedText(object, "cpuName");
    summary.ramTotalBytes = storedInteger(object, "ramTotalBytes").value_or(0);
    summary.ramDualChannel = storedFlag(object, "ramDualChannel");
    summary.batteryPresent = storedFlag(object, "batteryPresent");
    summary.batteryHealthPercent = storedReal(object, "batteryHealthPercent");
    summary.batteryCycleCount = storedInteger(object, "batteryCycleCount");
    summary.batteryCount = storedInteger(object, "batteryCount").value_or(1);
    for (const Json& disk : storedList(object, "disks")) {
        if (!disk.is_object()) {
            throw FormatError("stored disk is not an object");
        }
        summary.disks.push_back(DiskSummary::fromJson(disk));
    }
    summary.primaryGpuName = storedText(object, "primaryGpuName");
    summary.resolution = storedOptionalText(object, "resolution");
    summary.refreshRateHz = storedInteger(object, "refreshRateHz");
    summary.resolutionLabel = storedText(object, "resolutionLabel");
    summary.refreshRateLabel = storedText(object, "refreshRateLabel");
    summary.gpuStressVerdict = storedOptionalText(object, "gpuStressVerdict");
    summary.gpuStressMaxTempC = storedReal(object, "gpuStressMaxTempC");
    summary.gpuStressMaxUtilization = storedReal(object, "gpuStressMaxUtilization");
    summary.peripheralsPassed = storedInteger(object, "peripheralsPassed");
    summary.peripheralsFailed = storedInteger(object, "peripheralsFailed");
    if (const Json& parts = jsonField(object, "parts"); parts.is_object()) {
        summary.parts = HardwareInventory::fromJson(parts);
    }
    summary.score = storedInteger(object, "score");
    summary.gradeLabel = storedText(object, "gradeLabel");
    for (const Json& issue : storedList(object, "criticalIssues")) {
        if (auto read = CriticalIssue::fromJson(issue)) {
            summary.criticalIssues.push_back(*read);
        }
    }
    return summary;
}

ScanSummary buildScanSummary(const DeviceSnapshot& snapshot, const InteractiveTestTally& tally)
{
    const HealthScore health = computeHealthScore(snapshot, tally);

    ScanSummary summary;
    summary.manufacturer = snapshot.system.manufacturer;
    summary.model = snapshot.system.model;
    summary.osCaption = snapshot.system.osCaption;
    summary.cpuName = snapshot.cpu.name;
    summary.ramTotalBytes = snapshot.memory.totalBytes();
    summary.ramDualChannel = snapshot.memory.dualChannel();
    summary.batteryPresent = snapshot.battery.present;
    summary.batteryHealthPercent = snapshot.battery.healthPercent;
    summary.batteryCycleCount = snapshot.battery.cycleCount;
    // The stored form keeps only a count above one and reads an absent count
    // as one; holding the same here makes the summary equal to what it reads
    // back as (a machine without battery says so through batteryPresent).
    summary.batteryCount = std::max<std::int64_t>(1, snapshot.battery.batteryCount());
    for (const PhysicalDisk& disk : internalDisks(snapshot.storage)) {
        DiskSummary entry;
        entry.mediaKind = enumName(kMediaKindNames, disk.mediaKind);
        entry.verdict = enumName(kDiskVerdictNames, diskVerdict(disk));
        entry.sizeBytes = disk.sizeBytes;
        entry.healthPercent = diskHealthPercent(disk);
        entry.wearPercent = disk.wearPercent;
        summary.disks.push_back(entry);
    }
    if (const auto primary = snapshot.display.primaryAdapter()) {
        summary.primaryGpuName = primary->name;
        summary.resolution = primary->resolutionLabel();
        if (primary->refreshRateHz >= 1) {
            summary.refreshRateHz = primary->refreshRateHz;
        }
    }
    if (tally.judgedCount() > 0) {
        summary.peripheralsPassed = tally.passed;
        summary.peripheralsFailed = tally.failed;
    }
    summary.parts = buildHardwareInventory(snapshot);
    summary.score = health.score;
    summary.gradeLabel = health.grade ? gradeLabel(*health.grade) : QString();
    summary.criticalIssues = health.criticalIssues;
    return summary;
}

Json summaryToJson(const ScanSummary& summary)
{
    Json object = Json::object();
    object["manufacturer"] = toStdString(summary.manufacturer);
    object["model"] = toStdString(summary.model);
    object["osCaption"] = toStdString(summary.osCaption);
    object["cpuName"] = toStdString(summary.cpuName);
    object["ramTotalBytes"] = summary.ramTotalBytes;
    object["ramDualChannel"] = summary.ramDualChannel;
    object["batteryPresent"] = summary.batteryPresent;
    object["batteryHealthPercent"] = orNull(summary.batteryHealthPercent);
    object["batteryCycleCount"] = orNull(summary.batteryCycleCount);
    if (summary.batteryCount > 1) {
        object["batteryCount"] = summary.batteryCount;
    }
    object["disks"] = Json::array();
    for (const DiskSummary& disk : summary.disks) {
        object["disks"].push_back(disk.toJson());
    }
    object["primaryGpuName"] = toStdString(summary.primaryGpuName);
    object["resolution"] = orNull(summary.resolution);
    object["refreshRateHz"] = orNull(summary.refreshRateHz);
    if (!summary.resolutionLabel.isEmpty()) {
        object["resolutionLabel"] = toStdString(summary.resolutionLabel);
    }
    if (!summary.refreshRateLabel.isEmpty()) {
        object["refreshRateLabel"] = toStdString(summary.refreshRateLabel);
    }
    object["gpuStressVerdict"] = orNull(summary.gpuStressVerdict);
    object["gpuStressMaxTempC"] = orNull(summary.gpuStressMaxTempC);
    object["gpuStressMaxUtilization"] = orNull(summary.gpuStressMaxUtilization);
    object["peripheralsPassed"] = orNull(summary.peripheralsPassed);
    object["peripheralsFailed"] = orNull(summary.peripheralsFailed);
    if (summary.parts) {
        object["parts"] = summary.parts->toJson();
    }
    object["score"] = orNull(summary.score);
    object["gradeLabel"] = toStdString(summary.gradeLabel);
    object["criticalIssues"] = Json::array();
    for (const CriticalIssue& issue : summary.criticalIssues) {
        object["criticalIssues"].push_back(issue.toJson());
    }
    return object;
}

std::optional<DiskSummary> worstDiskSummary(const ScanSummary& summary)
{
    std::optional<DiskSummary> worst;
    for (const DiskSummary& disk : summary.disks) {
        if (disk.healthPercent && (!worst || *disk.healthPercent < *worst->healthPercent)) {
            worst = disk;
        }
    }
    return worst;
}

} // namespace brenvik
