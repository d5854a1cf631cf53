#pragma once

#include "base/app_localizations.h"
#include "scan/detail_tile.h"
#include "scan/disk_verdict.h"
#include "scan/disk_labels.h"
#include "scan/storage_info.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

enum class NvmeCriticalFlag { spareBelowThreshold, temperature, reliabilityDegraded, readOnly, volatileBackupFailed };

enum class HealthUnavailableReason { needsAdmin, notReported, externalDisk, nvmeDriverBlocks };

QColor diskVerdictColor(DiskVerdict verdict);

// The drive's critical-warning bits, the spare also judged from its own figures.
std::vector<NvmeCriticalFlag> nvmeCriticalFlags(const NvmeHealthLog& log);
QString nvmeCriticalFlagText(NvmeCriticalFlag flag, const AppLocalizations& l);

// Why a disk has no health figure; none when it has one.
std::optional<HealthUnavailableReason> healthUnavailableReason(const PhysicalDisk& disk);
QString healthUnavailableText(HealthUnavailableReason reason, const AppLocalizations& l);

enum class StorageTileKind {
    health,
    typeBus,
    spindleSpeed,
    cellWear,
    temperature,
    powerOnHours,
    errors,
    criticalWarning,
    availableSpare,
    mediaErrors,
    unsafeShutdowns,
    dataWritten,
    timeAboveWarning,
    firmware,
};

struct SmartLine {
    // The name with its id in hexadecimal: "Reallocated Sectors Count (0x5)".
    QString name;
    QString current;
    QString worst;
    QString raw;
    QString rawTooltip;

    bool operator==(const SmartLine&) const = default;
};

struct DiskCard {
    DetailIcon icon = DetailIcon::disk;
    QString title;
    QString verdictLabel;
    QColor verdictColor;
    std::vector<DetailTile<StorageTileKind>> tiles;
    bool showsNvmeSource = false;
    std::vector<SmartLine> smartLines;
    bool showsSmartUnsupported = false;
    bool showsAdminNote = false;
};

struct VolumeCard {
    QString title;
    QString summary;
    // More than 90 % used: the summary and the bar turn amber.
    bool nearlyFull = false;
    // Used share, 0..1.
    double usedFraction = 0;
    QString usedText;

    bool operator==(const VolumeCard&) const = default;
};

struct StorageDetails {
    // Neither disks nor volumes: the page shows only the "no disks" text.
    bool empty = false;
    std::vector<DiskCard> disks;
    std::vector<VolumeCard> volumes;
};

// `elevated`: whether the program runs as administrator, without which
// Windows keeps the reliability counters of internal disks to itself.
DiskCard diskCard(const PhysicalDisk& disk, bool elevated, const AppLocalizations& l);
VolumeCard volumeCard(const LogicalVolume& volume, const AppLocalizations& l);
StorageDetails storageDetails(const StorageInfo& storage, bool elevated, const AppLocalizations& l);

} // namespace brenvik
