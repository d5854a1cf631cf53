#pragma once

#include "base/json.h"
#include "hwtest/interactive_test_tally.h"
#include "scan/critical_issue.h"
#include "scan/hardware_inventory.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

struct DeviceSnapshot;

// One internal disk as a stored scan keeps it.
struct DiskSummary {
    // A media kind name ("hdd", "ssd", "scm", "unspecified") as written.
    QString mediaKind;
    // A disk verdict name as written.
    QString verdict;
    std::int64_t sizeBytes = 0;
    std::optional<std::int64_t> healthPercent;
    std::optional<std::int64_t> wearPercent;

    Json toJson() const;
    static DiskSummary fromJson(const Json& object);

    bool operator==(const DiskSummary&) const = default;
};

// The storable form of a scan, kept as JSON with each session in history.
struct ScanSummary {
    QString manufacturer;
    QString model;
    QString osCaption;
    QString cpuName;
    std::int64_t ramTotalBytes = 0;
    bool ramDualChannel = false;
    bool batteryPresent = false;
    std::optional<double> batteryHealthPercent;
    std::optional<std::int64_t> batteryCycleCount;
    std::int64_t batteryCount = 1;
    std::vector<DiskSummary> disks;
    QString primaryGpuName;
    std::optional<QString> resolution;
    std::optional<std::int64_t> refreshRateHz;
    QString resolutionLabel;
    QString refreshRateLabel;
    std::optional<QString> gpuStressVerdict;
    std::optional<double> gpuStressMaxTempC;
    std::optional<double> gpuStressMaxUtilization;
    std::optional<std::int64_t> peripheralsPassed;
    std::optional<std::int64_t> peripheralsFailed;
    std::optional<HardwareInventory> parts;
    std::optional<std::int64_t> score;
    QString gradeLabel;
    std::vector<CriticalIssue> criticalIssues;

    // Missing or null keys give their defaults; a present value of the wrong
    // type throws FormatError, and the caller decides what that means.
    static ScanSummary fromJson(const Json& object);

    bool operator==(const ScanSummary&) const = default;
};

ScanSummary buildScanSummary(const DeviceSnapshot& snapshot, const InteractiveTestTally& tally);

// The stored JSON object, keys in their fixed order.
Json summaryToJson(const ScanSummary& summary);

// The disk with the lowest health figure; the earlier one on a tie.
std::optional<DiskSummary> worstDiskSummary(const ScanSummary& summary);

} // namespace brenvik
