#pragma once

#include "base/json.h"
#include "scan/enum_names.h"
#include "scan/nvme_health_log.h"
#include "scan/smart_attributes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brenvik {

enum class MediaKind { hdd, ssd, scm, unspecified };

inline constexpr std::array<std::string_view, 4> kMediaKindNames { "hdd", "ssd", "scm", "unspecified" };

struct PhysicalDisk {
    QString deviceId;
    QString friendlyName;
    MediaKind mediaKind = MediaKind::unspecified;
    QString busTypeName;
    std::int64_t busTypeCode = 0;
    std::int64_t sizeBytes = 0;
    // "Healthy", "Warning", "Unhealthy", "Unknown" or a text as Windows sent it.
    QString healthStatus;
    std::vector<std::int64_t> operationalStatus;
    std::optional<std::int64_t> spindleRpm;
    QString firmwareVersion;
    QString serialNumber;
    std::optional<std::int64_t> wearPercent;
    std::optional<std::int64_t> temperatureC;
    std::optional<std::int64_t> temperatureMaxC;
    std::optional<std::int64_t> powerOnHours;
    std::optional<std::int64_t> readErrorsTotal;
    std::optional<std::int64_t> writeErrorsTotal;
    std::optional<std::int64_t> readErrorsUncorrected;
    std::optional<std::int64_t> writeErrorsUncorrected;
    std::optional<std::int64_t> readErrorsCorrected;
    std::optional<std::int64_t> writeErrorsCorrected;
    std::vector<SmartAttribute> smartAttributes;
    bool smartPredictFailure = false;
    bool reliabilityNeedsAdmin = false;
    std::optional<NvmeHealthLog> nvmeHealth;
    // The storage driver refuses the NVMe health-log request.
    bool nvmeLogBlocked = false;

    bool operator==(const PhysicalDisk&) const = default;
};

struct LogicalVolume {
    QString driveLetter;
    QString label;
    QString fileSystem;
    std::int64_t sizeBytes = 0;
    std::int64_t freeBytes = 0;
    // The number of the disk holding the partition with this drive letter.
    std::optional<QString> diskNumber;

    bool operator==(const LogicalVolume&) const = default;
};

struct StorageInfo {
    std::vector<PhysicalDisk> disks;
    std::vector<LogicalVolume> volumes;

    bool operator==(const StorageInfo&) const = default;
};

// USB, SD and MMC disks come and go with the customer; they are not the machine's own.
bool isExternalBus(std::int64_t busTypeCode);

// The disks that are scored, summarised and used for the machine's identity.
std::vector<PhysicalDisk> internalDisks(const StorageInfo& storage);

// The serial number of the first internal disk, part of the machine's
// fingerprint; none without an internal disk.
std::optional<QString> firstInternalDiskSerial(const StorageInfo& storage);

MediaKind mediaKindFrom(const Json& value);
QString busTypeLabel(const Json& value);

// Windows' health code as its word; a missing status is "Unknown", never "Healthy".
QString diskHealthStatusText(const Json& value);

} // namespace brenvik
