#include "scan/storage_view_model.h"

#include "base/app_theme.h"
#include "base/formatters.h"
#include "scan/device_labels.h"
#include "scan/disk_verdict.h"

#include <QStringList>

#include <algorithm>

namespace brenvik {

namespace {

// The size of one NVMe data unit: a thousand 512-byte blocks.
constexpr std::int64_t kNvmeDataUnitBytes = 512000;
// From this many units on the byte count does not fit a signed 64-bit integer.
constexpr std::int64_t kNvmeDataUnitsLimit = 18014398509482;

std::optional<std::int64_t> nvmeDataBytes(std::optional<std::int64_t> units)
{
    if (!units || *units < 0 || *units >= kNvmeDataUnitsLimit) {
        return std::nullopt;
    }
    return *units * kNvmeDataUnitBytes;
}

QString readWriteCounts(std::optional<std::int64_t> read, std::optional<std::int64_t> write, const AppLocalizations& l)
{
    return QString::number(read.value_or(0)) + l.storageReadCountTail() + QString::number(write.value_or(0))
        + l.storageWriteCountTail();
}

using Tile = DetailTile<StorageTileKind>;

std::optional<Tile> errorTile(const PhysicalDisk& disk, const AppLocalizations& l)
{
    if (countedAny(disk.readErrorsUncorrected) || countedAny(disk.writeErrorsUncorrected)) {
        return Tile {StorageTileKind::errors, l.storageUncorrectedErrors(),
                     readWriteCounts(disk.readErrorsUncorrected, disk.writeErrorsUncorrected, l),
                     l.storageUncorrectedErrorsNote(), health::critical};
    }
    // Without a breakdown the totals may be nothing but corrected errors.
    if (hasUnexplainedErrors(disk)) {
        return Tile {StorageTileKind::errors, l.storageReportedErrors(),
                     readWriteCounts(disk.readErrorsTotal, disk.writeErrorsTotal, l), l.storageReportedErrorsNote(),
                     health::warning};
    }
    if (countedAny(disk.readErrorsCorrected) || countedAny(disk.writeErrorsCorrected)) {
        return Tile {StorageTileKind::errors, l.storageCorrectedErrors(),
                     readWriteCounts(disk.readErrorsCorrected, disk.writeErrorsCorrected, l), l.storageCorrectedErrorsNote(),
                     std::nullopt};
    }
    return std::nullopt;
}

void addNvmeTiles(const NvmeHealthLog& log, std::vector<Tile>& tiles, const AppLocalizations& l)
{
    const std::vector<NvmeCriticalFlag> flags = nvmeCriticalFlags(log);
    if (!flags.empty()) {
        QStringList lines;
        for (const NvmeCriticalFlag flag : flags) {
            lines << nvmeCriticalFlagText(flag, l);
        }
        const bool severe = nvmeLogIsCritical(log);
        tiles.push_back({StorageTileKind::criticalWarning, l.storageCriticalWarning(), lines.join(QLatin1Char('\n')), {},
                         severe ? health::critical : health::warning});
    }
    if (log.availableSpare) {
        tiles.push_back({StorageTileKind::availableSpare, l.storageAvailableSpare(),
                         formatPercent(static_cast<double>(*log.availableSpare)),
                         log.spareThreshold ? l.storageDangerThresholdLead()
                                 + wrapLeftToRight(formatPercent(static_cast<double>(*log.spareThreshold)))
                                            : QString(),
                         nvmeSpareBelowThreshold(log) ? std::optional<QColor>(health::critical) : std::nullopt});
    }
    if (log.mediaErrors) {
        const bool any = *log.mediaErrors >= 1;
        tiles.push_back({StorageTileKind::mediaErrors, l.storageMediaErrors(), QString::number(*log.mediaErrors),
                         any ? l.storageMediaErrorsNote() : QString(),
                         any ? std::optional<QColor>(health::warning) : std::nullopt});
    }
    if (log.unsafeShutdowns) {
        tiles.push_back({StorageTileKind::unsafeShutdowns, l.storageUnsafeShutdowns(), QString::number(*log.unsafeShutdowns),
                         log.powerCycles ? l.storageOutOfLead() + QString::number(*log.powerCycles) + l.storagePowerOnsTail()
                                         : QString(),
                         std::nullopt});
    }
    if (const auto written = nvmeDataBytes(log.dataUnitsWritten)) {
        const auto read = nvmeDataBytes(log.dataUnitsRead);
        tiles.push_back({StorageTileKind::dataWritten, l.storageDataWritten(), formatByteSize(*written),
                         read ? l.storageDataReadLead() + wrapLeftToRight(formatByteSize(*read)) : QString(), std::nullopt});
    }
    const std::int64_t hotMinutes = log.warningTempMinutes + log.criticalTempMinutes;
    if (hotMinutes > 0) {
        const bool critical = log.criticalTempMinutes >= 1;
        tiles.push_back(
            {StorageTileKind::timeAboveWarning, l.storageTimeAboveWarning(), formatDurationShort(hotMinutes * 60, l),
             critical ? formatDurationShort(log.criticalTempMinutes * 60, l) + l.storageAboveCriticalTail() : QString(),
             critical ? std::optional<QColor>(health::warning) : std::nullopt});
    }
}

std::vector<Tile> diskTiles(const PhysicalDisk& disk, const AppLocalizations& l)
{
    std::vector<Tile> tiles;
    const std::optional<std::int64_t> figure = diskHealthPercent(disk);
    const std::optional<HealthUnavailableReason> reason = healthUnavailableReason(disk);
    tiles.push_back({StorageTileKind::health, l.storageDiskHealth(),
                     figure ? formatPercent(static_cast<double>(*figure)) : l.unavailableValue(),
                     reason ? healthUnavailableText(*reason, l) : QString(), diskHealthColor(figure)});
    tiles.push_back({StorageTileKind::typeBus, l.storageTypeBus(),
                     mediaKindLabel(disk.mediaKind, l) + QStringLiteral(" / ") + disk.busTypeName, {}, std::nullopt});
    if (disk.mediaKind == MediaKind::hdd && disk.spindleRpm.value_or(0) > 0) {
        tiles.push_back({StorageTileKind::spindleSpeed, l.storageSpindleSpeed(),
                         QString::number(*disk.spindleRpm) + QStringLiteral(" RPM"), {}, std::nullopt});
    }
    if (disk.wearPercent) {
        tiles.push_back({StorageTileKind::cellWear, l.storageCellWear(),
                         formatPercent(static_cast<double>(*disk.wearPercent)) + l.storageWearUsedTail(), {},
                         *disk.wearPercent > 80 ? std::optional<QColor>(health::critical) : std::nullopt});
    }
    if (disk.temperatureC) {
        std::optional<QColor> accent;
        if (diskIsHot(disk)) {
            accent = health::critical;
        } else if (diskIsWarm(disk)) {
            accent = health::warning;
        }
        tiles.push_back({StorageTileKind::temperature, l.storageTemperature(),
                         formatTemperature(static_cast<double>(*disk.temperatureC), &l),
                         disk.temperatureMaxC
                             ? l.storageMaxLead() + formatTemperature(static_cast<double>(*disk.temperatureMaxC), &l)
                             : QString(),
                         accent});
    }
    if (disk.powerOnHours) {
        tiles.push_back({StorageTileKind::powerOnHours, l.storagePowerOnHours(),
                         QString::number(*disk.powerOnHours) + l.storageHoursLead() + QString::number(*disk.powerOnHours / 24)
                             + l.storageDaysTail(),
                         *disk.powerOnHours > 20000 ? l.storageOldDisk() : QString(), std::nullopt});
    }
    if (std::optional<Tile> errors = errorTile(disk, l)) {
        tiles.push_back(*errors);
    }
    if (disk.nvmeHealth) {
        addNvmeTiles(*disk.nvmeHealth, tiles, l);
    }
    if (!disk.firmwareVersion.isEmpty()) {
        tiles.push_back({StorageTileKind::firmware, l.storageFirmware(), disk.firmwareVersion, {}, std::nullopt});
    }
    return tiles;
}

} // namespace

QColor diskVerdictColor(DiskVerdict verdict)
{
    switch (verdict) {
    case DiskVerdict::healthy:
        return health::good;
    case DiskVerdict::slow:
    case DiskVerdict::warning:
        return health::warning;
    case DiskVerdict::failing:
        return health::critical;
    case DiskVerdict::unmeasured:
        break;
    }
    return health::unknown;
}

std::vector<NvmeCriticalFlag> nvmeCriticalFlags(const NvmeHealthLog& log)
{
    std::vector<NvmeCriticalFlag> flags;
    if (nvmeSpareBelowThreshold(log)) {
        flags.push_back(NvmeCriticalFlag::spareBelowThreshold);
    }
    const std::pair<std::int64_t, NvmeCriticalFlag> bits[] = {
        {0x02, NvmeCriticalFlag::temperature},
        {0x04, NvmeCriticalFlag::reliabilityDegraded},
        {0x08, NvmeCriticalFlag::readOnly},
        {0x10, NvmeCriticalFlag::volatileBackupFailed},
    };
    for (const auto& [bit, flag] : bits) {
        if ((log.criticalWarning & bit) != 0) {
            flags.push_back(flag);
        }
    }
    return flags;
}

QString nvmeCriticalFlagText(NvmeCriticalFlag flag, const AppLocalizations& l)
{
    switch (flag) {
    case NvmeCriticalFlag::spareBelowThreshold:
        return l.nvmeFlagSpareBelowThreshold();
    case NvmeCriticalFlag::temperature:
        return l.nvmeFlagTemperature();
    case NvmeCriticalFlag::reliabilityDegraded:
        return l.nvmeFlagReliabilityDegraded();
    case NvmeCriticalFlag::readOnly:
        return l.nvmeFlagReadOnly();
    case NvmeCriticalFlag::volatileBackupFailed:
        break;
    }
    return l.nvmeFlagVolatileBackupFailed();
}

std::optional<HealthUnavailableReason> healthUnavailableReason(const PhysicalDisk& disk)
{
    if (diskHealthPercent(disk)) {
        return std::nullopt;
    }
    if (!isExternalBus(disk.busTypeCode)) {
        if (disk.reliabilityNeedsAdmin) {
            return HealthUnavailableReason::needsAdmin;
        }
        return disk.nvmeLogBlocked ? HealthUnavailableReason::nvmeDriverBlocks : HealthUnavailableReason::notReported;
    }
    // A real disk in a USB case answers once the program runs as administrator;
    // a flash stick never does.
    if (disk.busTypeCode == 7 && disk.mediaKind != MediaKind::unspecified && disk.reliabilityNeedsAdmin) {
        return HealthUnavailableReason::needsAdmin;
    }
    return HealthUnavailableReason::externalDisk;
}

QString healthUnavailableText(HealthUnavailableReason reason, const AppLocalizations& l)
{
    switch (reason) {
    case HealthUnavailableReason::needsAdmin:
        return l.healthReasonNeedsAdmin();
    case HealthUnavailableReason::notReported:
        return l.healthReasonNotReported();
    case HealthUnavailableReason::externalDisk:
        return l.healthReasonExternalDisk();
    case HealthUnavailableReason::nvmeDriverBlocks:
        break;
    }
    return l.healthReasonNvmeDriverBlocks();
}

DiskCard diskCard(const PhysicalDisk& disk, bool elevated, const AppLocalizations& l)
{
    DiskCard card;
    card.icon = diskIcon(disk);
    card.title = (disk.friendlyName.isEmpty() ? l.storageDiskLead() + disk.deviceId : disk.friendlyName) + QStringLiteral(" — ")
        + formatByteSize(disk.sizeBytes);
    const DiskVerdict verdict = diskVerdict(disk);
    card.verdictLabel = diskVerdictLabel(verdict, l);
    card.verdictColor = diskVerdictColor(verdict);
    card.tiles = diskTiles(disk, l);
    card.showsNvmeSource = disk.nvmeHealth.has_value();
    for (const SmartAttribute& attribute : disk.smartAttributes) {
        card.smartLines.push_back({attribute.name + QStringLiteral(" (0x") + QString::number(attribute.id, 16) + QLatin1Char(')'),
                                   l.smartValueLead() + QString::number(attribute.current),
                                   l.smartWorstLead() + QString::number(attribute.worst), QString::number(attribute.raw),
                                   l.smartRawLead() + attribute.rawHex});
    }
    card.showsSmartUnsupported = disk.smartAttributes.empty() && !disk.nvmeHealth
        && disk.busTypeName.contains(QLatin1String("nvme"), Qt::CaseInsensitive);
    card.showsAdminNote = !isExternalBus(disk.busTypeCode) && !disk.wearPercent && !disk.temperatureC && !disk.powerOnHours
        && !elevated;
    return card;
}

VolumeCard volumeCard(const LogicalVolume& volume, const AppLocalizations& l)
{
    VolumeCard card;
    if (!volume.driveLetter.isEmpty()) {
        card.title = leftToRightIn(volume.driveLetter + QStringLiteral(":\\"), l);
        if (!volume.label.isEmpty()) {
            card.title += QStringLiteral(" (") + volume.label + QLatin1Char(')');
        }
    } else {
        card.title = volume.label.isEmpty() ? l.storageVolumeFallback() : volume.label;
    }
    const double used = volume.sizeBytes > 0
        ? static_cast<double>(volume.sizeBytes - volume.freeBytes) / static_cast<double>(volume.sizeBytes)
        : 0.0;
    card.nearlyFull = used > 0.9;
    card.usedFraction = std::clamp(used, 0.0, 1.0);
    card.summary = (volume.fileSystem.isEmpty() ? QStringLiteral("?") : volume.fileSystem) + QStringLiteral(" — ")
        + leftToRightIn(formatByteSize(volume.freeBytes), l) + l.freeOfJoin()
        + leftToRightIn(formatByteSize(volume.sizeBytes), l);
    card.usedText = l.storageVolumeUsedLead() + formatPercent(std::clamp(used * 100.0, 0.0, 100.0), 1) + l.storageVolumeUsedTail();
    return card;
}

StorageDetails storageDetails(const StorageInfo& storage, bool elevated, const AppLocalizations& l)
{
    StorageDetails details;
    details.empty = storage.disks.empty() && storage.volumes.empty();
    for (const PhysicalDisk& disk : storage.disks) {
        details.disks.push_back(diskCard(disk, elevated, l));
    }
    for (const LogicalVolume& volume : storage.volumes) {
        details.volumes.push_back(volumeCard(volume, l));
    }
    return details;
}

} // namespace brenvik
