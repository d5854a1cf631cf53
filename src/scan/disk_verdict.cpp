#include "scan/disk_verdict.h"

#include <algorithm>
#include <initializer_list>

namespace brenvik {

namespace {

bool hasAny(const std::vector<std::int64_t>& codes, std::initializer_list<std::int64_t> wanted)
{
    return std::any_of(codes.begin(), codes.end(),
        [&](std::int64_t code) { return std::find(wanted.begin(), wanted.end(), code) != wanted.end(); });
}

QString healthText(const PhysicalDisk& disk)
{
    return disk.healthStatus.toLower();
}

// Operational states Windows uses for a lost or failed drive (5 predictive
// failure, 7 non-recoverable error) and for a degraded one (3, 6, 13).
bool operationallyFailed(const PhysicalDisk& disk)
{
    return hasAny(disk.operationalStatus, { 5, 7 });
}

bool operationallyDegraded(const PhysicalDisk& disk)
{
    return hasAny(disk.operationalStatus, { 3, 6, 13 });
}

bool nvmeCritical(const PhysicalDisk& disk)
{
    return disk.nvmeHealth && nvmeLogIsCritical(*disk.nvmeHealth);
}

bool hasFailingSmartAttribute(const PhysicalDisk& disk)
{
    return std::any_of(disk.smartAttributes.begin(), disk.smartAttributes.end(),
        [](const SmartAttribute& a) { return (a.id == 5 || a.id == 197 || a.id == 198) && a.raw > 0; });
}

bool measured(const PhysicalDisk& disk)
{
    const QString health = healthText(disk);
    return disk.wearPercent || disk.temperatureC || disk.powerOnHours || disk.readErrorsTotal || disk.writeErrorsTotal
        || disk.readErrorsUncorrected || disk.writeErrorsUncorrected || !disk.smartAttributes.empty() || disk.nvmeHealth
        || disk.smartPredictFailure || health == QLatin1String("warning") || health == QLatin1String("unhealthy")
        || hasAny(disk.operationalStatus, { 5, 7, 3, 6, 13 });
}

bool failing(const PhysicalDisk& disk)
{
    return healthText(disk) == QLatin1String("unhealthy") || disk.smartPredictFailure || operationallyFailed(disk)
        || nvmeCritical(disk) || hasFailingSmartAttribute(disk) || countedAny(disk.readErrorsUncorrected)
        || countedAny(disk.writeErrorsUncorrected);
}

} // namespace

bool countedAny(const std::optional<std::int64_t>& count)
{
    return count.value_or(0) >= 1;
}

bool diskIsHot(const PhysicalDisk& disk)
{
    return disk.temperatureC && *disk.temperatureC > (isSolidState(disk.mediaKind) ? 80 : 60);
}

bool diskIsWarm(const PhysicalDisk& disk)
{
    return disk.temperatureC && *disk.temperatureC > (isSolidState(disk.mediaKind) ? 70 : 50);
}

bool hasWarningSmartAttribute(const PhysicalDisk& disk)
{
    return std::any_of(disk.smartAttributes.begin(), disk.smartAttributes.end(), [](const SmartAttribute& a) {
        return (a.id == 5 || a.id == 187 || a.id == 196 || a.id == 197 || a.id == 198) && a.raw > 0;
    });
}

bool isSolidState(MediaKind kind)
{
    return kind == MediaKind::ssd || kind == MediaKind::scm;
}

bool nvmeSpareBelowThreshold(const NvmeHealthLog& log)
{
    return (log.criticalWarning & 0x01) != 0
        || (log.availableSpare && log.spareThreshold && *log.availableSpare < *log.spareThreshold);
}

bool nvmeLogIsCritical(const NvmeHealthLog& log)
{
    return nvmeSpareBelowThreshold(log) || (log.criticalWarning & (0x04 | 0x08)) != 0;
}

bool hasUnexplainedErrors(const PhysicalDisk& disk)
{
    return !disk.readErrorsUncorrected && !disk.writeErrorsUncorrected
        && (countedAny(disk.readErrorsTotal) || countedAny(disk.writeErrorsTotal));
}

DiskVerdict diskVerdict(const PhysicalDisk& disk)
{
    if (failing(disk)) {
        return DiskVerdict::failing;
    }
    if (!measured(disk)) {
        return DiskVerdict::unmeasured;
    }
    const bool nvmeWarning = disk.nvmeHealth
        && (disk.nvmeHealth->mediaErrors.value_or(0) > 0 || (disk.nvmeHealth->criticalWarning & (0x02 | 0x10)) != 0);
    if (operationallyDegraded(disk) || hasUnexplainedErrors(disk) || nvmeWarning || diskIsWarm(disk)
        || disk.wearPercent.value_or(0) > 80 || hasWarningSmartAttribute(disk)) {
        return DiskVerdict::warning;
    }
    // Windows' own warning outranks the slow-spindle note: a slow disk that
    // Windows flags is a disk at risk, not merely a slow one.
    if (healthText(disk) == QLatin1String("warning")) {
        return DiskVerdict::warning;
    }
    if (disk.mediaKind == MediaKind::hdd && disk.spindleRpm && *disk.spindleRpm > 0 && *disk.spindleRpm <= 5400) {
        return DiskVerdict::slow;
    }
    return DiskVerdict::healthy;
}

std::optional<std::int64_t> diskHealthPercent(const PhysicalDisk& disk)
{
    if (healthText(disk) == QLatin1String("unhealthy") || disk.smartPredictFailure || operationallyFailed(disk)
        || nvmeCritical(disk)) {
        return 5;
    }
    if (!measured(disk)) {
        return std::nullopt;
    }
    std::int64_t health = 100;
    for (const SmartAttribute& attribute : disk.smartAttributes) {
        if (attribute.raw < 1) {
            continue;
        }
        switch (attribute.id) {
        case 5:
            health -= 25;
            break;
        case 187:
            health -= 20;
            break;
        case 196:
            health -= 8;
            break;
        case 197:
            health -= 30;
            break;
        case 198:
            health -= 35;
            break;
        case 199:
            health -= 5;
            break;
        default:
            break;
        }
    }
    if (disk.wearPercent) {
        // Clamping first keeps an absurd figure from overflowing; the result is clamped to 0..100 anyway.
        health = std::min(health, 100 - std::clamp<std::int64_t>(*disk.wearPercent, 0, 100));
    }
    if (diskIsHot(disk)) {
        health = std::min<std::int64_t>(health, 50);
    } else if (diskIsWarm(disk)) {
        health = std::min<std::int64_t>(health, 75);
    }
    if (disk.readErrorsUncorrected.value_or(0) > 0 || disk.writeErrorsUncorrected.value_or(0) > 0) {
        health = std::min<std::int64_t>(health, 20);
    }
    if (hasUnexplainedErrors(disk)) {
        health -= 10;
    }
    if (operationallyDegraded(disk)) {
        health = std::min<std::int64_t>(health, 60);
    }
    if (disk.nvmeHealth) {
        if (disk.nvmeHealth->mediaErrors.value_or(0) > 0 || (disk.nvmeHealth->criticalWarning & 0x10) != 0) {
            health = std::min<std::int64_t>(health, 60);
        }
        if ((disk.nvmeHealth->criticalWarning & 0x02) != 0) {
            health = std::min<std::int64_t>(health, 75);
        }
    }
    if (healthText(disk) == QLatin1String("warning")) {
        health = std::min<std::int64_t>(health, 70);
    }
    return std::clamp<std::int64_t>(health, 0, 100);
}

} // namespace brenvik
