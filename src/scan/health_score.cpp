#include "scan/health_score.h"

#include "scan/device_snapshot.h"
#include "scan/disk_verdict.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brenvik {

namespace {

struct Component {
    double score = 0.0;
    double weight = 0.0;
};

std::int64_t roundHalfAway(double value)
{
    return static_cast<std::int64_t>(std::round(value));
}

std::optional<Component> batteryComponent(const BatteryInfo& battery)
{
    if (!battery.present || !battery.healthPercent) {
        return std::nullopt;
    }
    std::int64_t score = roundHalfAway(std::clamp(*battery.healthPercent, 0.0, 100.0));
    const std::int64_t cycles = battery.cycleCount.value_or(0);
    if (cycles >= 1001) {
        score -= 15;
    } else if (cycles > 700) {
        score -= 8;
    } else if (cycles > 400) {
        score -= 3;
    }
    return Component { static_cast<double>(std::clamp<std::int64_t>(score, 0, 100)), 0.25 };
}

bool volumeOnExternalDisk(const LogicalVolume& volume, const StorageInfo& storage)
{
    if (!volume.diskNumber) {
        return false;
    }
    return std::any_of(storage.disks.begin(), storage.disks.end(),
        [&](const PhysicalDisk& disk) { return isExternalBus(disk.busTypeCode) && disk.deviceId == *volume.diskNumber; });
}

bool volumeNearlyFull(const LogicalVolume& volume)
{
    if (volume.sizeBytes == 0) {
        return false;
    }
    const double used
        = (static_cast<double>(volume.sizeBytes) - static_cast<double>(volume.freeBytes)) / static_cast<double>(volume.sizeBytes);
    return used > 0.9;
}

std::optional<Component> storageComponent(const StorageInfo& storage)
{
    const std::vector<PhysicalDisk> disks = internalDisks(storage);
    if (std::none_of(disks.begin(), disks.end(), [](const PhysicalDisk& d) { return diskHealthPercent(d).has_value(); })) {
        return std::nullopt;
    }
    std::int64_t score = 100;
    for (const PhysicalDisk& disk : disks) {
        if (diskVerdict(disk) == DiskVerdict::failing) {
            score -= 60;
        }
        if (disk.wearPercent.value_or(0) > 80) {
            score -= 20;
        }
        if (disk.powerOnHours.value_or(0) > 20000) {
            score -= 8;
        }
        if (hasWarningSmartAttribute(disk)) {
            score -= 15;
        }
        if (disk.nvmeHealth && disk.nvmeHealth->mediaErrors.value_or(0) > 0) {
            score -= 15;
        }
        if (diskIsHot(disk)) {
            score -= 25;
        } else if (diskIsWarm(disk)) {
            score -= 10;
        }
    }
    if (std::any_of(storage.volumes.begin(), storage.volumes.end(),
            [&](const LogicalVolume& v) { return !volumeOnExternalDisk(v, storage) && volumeNearlyFull(v); })) {
        score -= 8;
    }
    return Component { static_cast<double>(std::clamp<std::int64_t>(score, 0, 100)), 0.3 };
}

std::optional<Component> memoryComponent(const MemoryInfo& memory, const std::optional<MemoryStatus>& status)
{
    if (memory.modules.empty()) {
        return std::nullopt;
    }
    double score = memory.modules.size() == 1 ? 95.0 : 100.0;
    if (status && status->memoryLoadPercent > 90) {
        score -= 15.0;
    }
    return Component { score, 0.15 };
}

std::optional<Component> displayComponent(const DisplayInfo& display)
{
    if (display.adapters.empty()) {
        return std::nullopt;
    }
    const bool troubled = std::any_of(display.adapters.begin(), display.adapters.end(),
        [](const GpuAdapter& adapter) { return !adapter.status.isEmpty() && adapter.status.toLower() != QLatin1String("ok"); });
    return Component { troubled ? 70.0 : 100.0, 0.15 };
}

std::optional<Component> peripheralsComponent(const InteractiveTestTally& tally)
{
    if (tally.judgedCount() <= 0) {
        return std::nullopt;
    }
    const double share = static_cast<double>(tally.passed) * 100.0 / static_cast<double>(tally.judgedCount());
    return Component { static_cast<double>(roundHalfAway(share)), 0.15 };
}

} // namespace

Grade gradeFor(std::int64_t score)
{
    if (score >= 95) {
        return Grade::aPlus;
    }
    if (score >= 88) {
        return Grade::a;
    }
    if (score >= 80) {
        return Grade::bPlus;
    }
    if (score >= 70) {
        return Grade::b;
    }
    if (score >= 55) {
        return Grade::c;
    }
    return score >= 40 ? Grade::d : Grade::f;
}

QString gradeLabel(Grade grade)
{
    static const std::array<QString, 7> labels {
        QStringLiteral("A+"),
        QStringLiteral("A"),
        QStringLiteral("B+"),
        QStringLiteral("B"),
        QStringLiteral("C"),
        QStringLiteral("D"),
        QStringLiteral("F"),
    };
    return labels[static_cast<std::size_t>(grade)];
}

HealthScore computeHealthScore(const DeviceSnapshot& snapshot, const InteractiveTestTally& tally)
{
    const std::optional<Component> components[] = {
        batteryComponent(snapshot.battery),
        storageComponent(snapshot.storage),
        memoryComponent(snapshot.memory, snapshot.memoryStatus),
        displayComponent(snapshot.display),
        peripheralsComponent(tally),
    };
    double weighted = 0.0;
    double weights = 0.0;
    for (const auto& component : components) {
        if (component) {
            weighted += component->score * component->weight;
            weights += component->weight;
        }
    }

    HealthScore result;
    if (weights > 0.0) {
        result.score = roundHalfAway(weighted / weights);
        result.grade = gradeFor(*result.score);
    }

    const std::vector<PhysicalDisk> disks = internalDisks(snapshot.storage);
    if (std::any_of(disks.begin(), disks.end(), [](const PhysicalDisk& d) { return diskVerdict(d) == DiskVerdict::failing; })) {
        result.criticalIssues.push_back(CriticalIssue::failingDisk());
        result.grade = Grade::f;
    }
    if (snapshot.cpu.identityMatches == false) {
        result.criticalIssues.push_back(CriticalIssue::cpuSpoof(snapshot.cpu.name, snapshot.cpu.cpuidBrand));
        result.grade = Grade::f;
    }
    if (snapshot.battery.present && snapshot.battery.healthPercent.value_or(100.0) < 40.0) {
        result.criticalIssues.push_back(CriticalIssue::weakBattery());
        if (result.grade && *result.grade < Grade::c) {
            result.grade = Grade::c;
        }
    }
    return result;
}

} // namespace brenvik
