#include "scan/dashboard_view_model.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "scan/battery_view_model.h"
#include "scan/device_labels.h"
#include "scan/disk_labels.h"
#include "scan/disk_verdict.h"
#include "scan/unit_formatters.h"

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

bool anyDiskIs(const StorageInfo& storage, DiskVerdict verdict)
{
    return std::any_of(storage.disks.begin(), storage.disks.end(),
        [verdict](const PhysicalDisk& disk) { return diskVerdict(disk) == verdict; });
}

CardHealth batteryHealthOf(BatteryVerdict verdict)
{
    switch (verdict) {
    case BatteryVerdict::excellent:
    case BatteryVerdict::good:
        return CardHealth::ok;
    case BatteryVerdict::fair:
        return CardHealth::warning;
    case BatteryVerdict::weak:
    case BatteryVerdict::replace:
        return CardHealth::critical;
    case BatteryVerdict::absent:
    case BatteryVerdict::unknown:
        break;
    }
    return CardHealth::neutral;
}

bool adapterIsOk(const GpuAdapter& adapter)
{
    return adapter.status.toLower() == QLatin1String("ok");
}

QString panelSummary(const AppLocalizations& l, const std::vector<MonitorPanel>& panels)
{
    if (panels.empty()) {
        return QStringLiteral("-");
    }
    const auto active = std::find_if(panels.begin(), panels.end(), [](const MonitorPanel& p) { return p.active; });
    const MonitorPanel& panel = active != panels.end() ? *active : panels.front();
    QStringList parts;
    if (!panel.friendlyName.isEmpty()) {
        parts << panel.friendlyName;
    }
    if (panel.diagonalInches) {
        parts << formatFixed(*panel.diagonalInches, 1) + QLatin1Char('"');
    }
    return parts.isEmpty() ? l.unnamedPanel() : parts.join(QStringLiteral(" — "));
}

QString diskKindLabel(const AppLocalizations& l, MediaKind kind)
{
    switch (kind) {
    case MediaKind::hdd:
        return l.mediaHdd();
    case MediaKind::ssd:
        return l.mediaSsd();
    case MediaKind::scm:
        return l.mediaScm();
    case MediaKind::unspecified:
        break;
    }
    return l.mediaDisk();
}

} // namespace

QColor cardHealthColor(CardHealth health)
{
    switch (health) {
    case CardHealth::ok:
    case CardHealth::info:
        return health::good;
    case CardHealth::warning:
        return health::warning;
    case CardHealth::critical:
        return health::critical;
    case CardHealth::neutral:
        break;
    }
    return health::unknown;
}

QString deviceName(const SystemInfo& system)
{
    const QString maker = system.manufacturer.trimmed();
    const QString model = system.model.trimmed();
    const bool modelNamesMaker = !maker.isEmpty() && model.startsWith(maker, Qt::CaseInsensitive)
        && (model.size() == maker.size() || !model[maker.size()].isLetterOrNumber());
    return modelNamesMaker ? model : joinNonEmpty({maker, model}, QStringLiteral(" "));
}

QString dashboardHeader(const AppLocalizations& l, const DeviceSnapshot& snapshot)
{
    const QString name = deviceName(snapshot.system);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(snapshot.elapsed).count();
    return (name.isEmpty() ? l.dashboardDefaultDeviceName() : name) + l.dashboardCompletedIn() + QString::number(milliseconds)
        + l.dashboardMilliseconds();
}




SummaryCard systemCard(const AppLocalizations& l, const SystemInfo& system)
{
    const bool activated = system.windowsLicenseState == WindowsLicenseState::activated;
    const QString name = deviceName(system);
    SummaryCard card;
    card.title = l.cardSystemTitle();
    card.icon = system.isLaptop ? DetailIcon::device : DetailIcon::desktop;
    card.health = activated ? CardHealth::ok : CardHealth::warning;
    card.status = activated ? l.cardSystemActivated() : l.cardSystemLicensePrefix() + windowsLicenseLabel(system.windowsLicenseState, l);
    card.rows = {
        {card.icon, l.rowIdentity(), name.isEmpty() ? l.unknownValue() : name, {}, {}},
        {DetailIcon::windows, l.rowOperatingSystem(), system.osCaption + l.rowOsBuildJoin() + system.osBuild, {}, {}},
        {DetailIcon::timer, l.rowLastBootTime(), bootSpeedLabel(system.bootTimeMs, l), {}, {}},
    };
    card.route = QStringLiteral("/details/system");
    return card;
}

SummaryCard processorCard(const AppLocalizations& l, const CpuInfo& cpu)
{
    SummaryCard card;
    card.title = l.cardProcessorTitle();
    card.icon = DetailIcon::processor;
    if (cpu.identityMatches == false) {
        card.health = CardHealth::critical;
        card.status = l.cardProcessorSuspicious();
    } else if (!cpu.name.isEmpty()) {
        card.health = CardHealth::info;
        card.status = l.statusHealthy();
    } else {
        card.health = CardHealth::neutral;
        card.status = l.unavailableValue();
    }
    const QString coresThreads = cpu.cores < 1 || cpu.logicalProcessors < 1
        ? QStringLiteral("-")
        : figurePair(QString::number(cpu.cores), QString::number(cpu.logicalProcessors), l);
    card.rows = {
        {DetailIcon::processor, l.rowModel(), cpu.name.isEmpty() ? QStringLiteral("-") : cpu.name, {}, {}},
        {DetailIcon::cores, l.rowCoresThreads(), coresThreads, {}, {}},
        {DetailIcon::clock, l.rowBaseClock(), formatClockMhz(static_cast<double>(cpu.nominalClockMhz.value_or(0))), {}, {}},
    };
    card.route = QStringLiteral("/details/cpu");
    return card;
}



bool moduleLacksIdentity(const MemoryModule& module)
{
    return module.partNumber.trimmed().isEmpty() || module.serialNumber.trimmed().isEmpty()
        || module.deviceLocator.trimmed().isEmpty();
}

bool memoryLooksSoldered(const MemoryInfo& memory)
{
    return !memory.modules.empty() && std::all_of(memory.modules.begin(), memory.modules.end(), moduleLacksIdentity);
}

SummaryCard memoryCard(const AppLocalizations& l, const MemoryInfo& memory)
{
    const auto moduleCount = static_cast<std::int64_t>(memory.modules.size());
    const bool soldered = memoryLooksSoldered(memory);
    const std::int64_t freeSlots = memory.slotCount - moduleCount;
    SummaryCard card;
    card.title = l.cardMemoryTitle();
    card.icon = DetailIcon::memory;
    if (memory.modules.empty()) {
        card.health = CardHealth::neutral;
        card.status = l.unavailableValue();
    } else {
        const bool noFreeSlot = memory.slotCount < 1 || memory.slotCount <= moduleCount;
        card.health = soldered && noFreeSlot ? CardHealth::info : CardHealth::ok;
        card.status = memory.dualChannel() ? l.cardMemoryDualChannel() : l.cardMemorySingleChannel();
    }

    const std::int64_t total = memory.totalBytes();
    const QString slotsNote = l.slotsUsedLead() + QString::number(moduleCount) + l.slotsUsedOf()
        + (memory.slotCount < 1 ? QStringLiteral("?") : QString::number(memory.slotCount)) + l.slotsUsedTail();
    card.rows.push_back({DetailIcon::memory, l.rowTotal(), total < 1 ? QStringLiteral("-") : formatByteSize(total), slotsNote, {}});
    if (memory.modules.empty()) {
        card.rows.push_back({DetailIcon::memoryType, l.rowType(), QStringLiteral("-"), {}, {}});
    } else {
        const MemoryModule& first = memory.modules.front();
        card.rows.push_back({DetailIcon::memoryType, l.rowType(), memoryTypeLabel(first.smbiosMemoryType, l), formFactorLabel(first.formFactor, l), {}});
    }
    if (memory.slotCount > 0 && freeSlots > 0 && !soldered) {
        const QString value = freeSlots == 1 ? l.emptySlotOne() : QString::number(freeSlots) + l.emptySlotsTail();
        card.rows.push_back({DetailIcon::upgrade, l.rowUpgradeOption(), value, {}, health::good});
    } else {
        card.rows.push_back({DetailIcon::upgrade, l.rowUpgradeOption(), soldered ? l.solderedMemory() : l.upgradeNone(), {}, {}});
    }
    card.route = QStringLiteral("/details/memory");
    return card;
}



SummaryCard storageCard(const AppLocalizations& l, const StorageInfo& storage)
{
    const bool failing = anyDiskIs(storage, DiskVerdict::failing);
    const bool warning = anyDiskIs(storage, DiskVerdict::warning);
    const bool slow = anyDiskIs(storage, DiskVerdict::slow);
    const bool unmeasured = std::all_of(storage.disks.begin(), storage.disks.end(),
        [](const PhysicalDisk& disk) { return diskVerdict(disk) == DiskVerdict::unmeasured; });

    SummaryCard card;
    card.title = l.cardStorageTitle();
    card.icon = DetailIcon::disk;
    card.health = failing ? CardHealth::critical
        : warning         ? CardHealth::warning
        : unmeasured      ? CardHealth::neutral
        : slow            ? CardHealth::warning
                          : CardHealth::ok;

    std::optional<std::int64_t> lowest;
    for (const PhysicalDisk& disk : internalDisks(storage)) {
        if (const auto health = diskHealthPercent(disk); health && (!lowest || *health < *lowest)) {
            lowest = health;
        }
    }
    if (!lowest) {
        card.status = l.unavailableValue();
    } else {
        const QString lead = failing ? l.storageDangerPrefix()
            : warning                ? l.storageWarningPrefix()
            : slow                   ? l.storageSlowPrefix()
                                     : l.healthPrefix();
        card.status = lead + QString::number(*lowest) + QLatin1Char('%');
    }

    const std::size_t shown = std::min<std::size_t>(2, storage.disks.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const PhysicalDisk& disk = storage.disks[i];
        const auto health = diskHealthPercent(disk);
        const QString note = leftToRightIn(formatByteSize(disk.sizeBytes), l)
            + (health ? l.diskHealthJoin() + QString::number(*health) + QLatin1Char('%') : l.diskHealthUnavailable());
        card.rows.push_back({diskIcon(disk), diskKindLabel(l, disk.mediaKind), disk.friendlyName.isEmpty() ? l.mediaDisk() : disk.friendlyName, note, diskHealthColor(health)});
    }
    const auto systemDrive = std::find_if(storage.volumes.begin(), storage.volumes.end(),
        [](const LogicalVolume& volume) { return volume.driveLetter == QLatin1String("C"); });
    if (systemDrive != storage.volumes.end()) {
        const std::int64_t used = systemDrive->sizeBytes - systemDrive->freeBytes;
        const bool nearlyFull = systemDrive->sizeBytes > 0 && static_cast<double>(used) > 0.9 * static_cast<double>(systemDrive->sizeBytes);
        card.rows.push_back({DetailIcon::drive, l.rowDriveC(), leftToRightIn(formatByteSize(systemDrive->freeBytes), l) + l.freeOfJoin() + leftToRightIn(formatByteSize(systemDrive->sizeBytes), l), {}, nearlyFull ? std::optional<QColor>(health::warning) : std::nullopt});
    }
    card.route = QStringLiteral("/details/storage");
    return card;
}

QString powerSourceNote(const AppLocalizations& l, std::optional<bool> acOnline)
{
    if (!acOnline) {
        return l.unknownValue();
    }
    return *acOnline ? l.powerPluggedIn() : l.powerOnBattery();
}

QString batteryVerdictLabel(const AppLocalizations& l, BatteryVerdict verdict)
{
    switch (verdict) {
    case BatteryVerdict::excellent:
        return l.verdictExcellent();
    case BatteryVerdict::good:
        return l.verdictGood();
    case BatteryVerdict::fair:
        return l.verdictFair();
    case BatteryVerdict::weak:
        return l.verdictWeak();
    case BatteryVerdict::replace:
        return l.verdictReplace();
    case BatteryVerdict::absent:
        return l.noBatteryStatus();
    case BatteryVerdict::unknown:
        break;
    }
    return l.unavailableValue();
}

SummaryCard batteryCard(const AppLocalizations& l, const BatteryInfo& battery)
{
    SummaryCard card;
    card.title = l.cardBatteryTitle();
    card.icon = DetailIcon::battery;
    card.route = QStringLiteral("/details/battery");
    if (!battery.present) {
        card.health = CardHealth::neutral;
        card.status = l.noBatteryStatus();
        card.rows = {{DetailIcon::status, l.rowStatus(), l.noBatteryDetected(), {}, {}}};
        return card;
    }
    const BatteryVerdict verdict = batteryVerdict(battery.healthPercent, battery.cycleCount);
    card.health = batteryHealthOf(verdict);
    card.status = battery.healthPercent ? l.healthPrefix() + formatPercent(*battery.healthPercent)
                                        : batteryVerdictLabel(l, verdict);
    if (battery.acOnline == true) {
        card.icon = DetailIcon::batteryCharging;
    }
    const std::int64_t count = battery.batteryCount();
    const std::optional<std::int64_t> cycles = shownCycleCount(battery.cycleCount, battery.healthPercent);
    card.rows = {
        {DetailIcon::charge, l.rowCurrentCharge(), battery.chargePercent ? formatPercent(*battery.chargePercent) : QStringLiteral("-"), powerSourceNote(l, battery.acOnline), {}},
        {DetailIcon::cycles, l.rowCycles(), cycles ? QString::number(*cycles) : l.unavailableValue(), {}, {}},
        {DetailIcon::verdict, l.rowVerdict(), batteryVerdictLabel(l, verdict), count >= 2 ? l.batteryCountMessage(count) : QString(), cardHealthColor(card.health)},
    };
    return card;
}

SummaryCard displayCard(const AppLocalizations& l, const DisplayInfo& display)
{
    SummaryCard card;
    card.title = l.cardDisplayTitle();
    card.icon = DetailIcon::panel;
    const bool anyFaulty = std::any_of(display.adapters.begin(), display.adapters.end(),
        [](const GpuAdapter& adapter) { return !adapterIsOk(adapter); });
    card.health = anyFaulty ? CardHealth::warning : display.adapters.empty() ? CardHealth::neutral : CardHealth::ok;
    card.status = display.adapters.empty() ? l.unavailableValue() : l.statusHealthy();

    QString adapterName = QStringLiteral("-");
    QString mode = QStringLiteral("-");
    if (const std::optional<GpuAdapter> primary = display.primaryAdapter()) {
        adapterName = primary->name;
        mode = primary->resolutionLabel().value_or(l.unknownValue()) + QStringLiteral(" @ ")
            + (primary->refreshRateHz < 1 ? l.unknownValue() : QString::number(primary->refreshRateHz) + QStringLiteral(" Hz"));
    }
    card.rows = {
        {DetailIcon::panel, l.rowPanel(), panelSummary(l, display.panels), {}, {}},
        {DetailIcon::graphicsCard, l.rowGraphicsCard(), adapterName, {}, {}},
        {DetailIcon::resolution, l.rowResolutionRefresh(), mode, {}, {}},
    };
    card.route = QStringLiteral("/details/display");
    return card;
}

std::vector<SummaryCard> summaryCards(const AppLocalizations& l, const DeviceSnapshot& snapshot)
{
    return {
        systemCard(l, snapshot.system),
        processorCard(l, snapshot.cpu),
        memoryCard(l, snapshot.memory),
        storageCard(l, snapshot.storage),
        batteryCard(l, snapshot.battery),
        displayCard(l, snapshot.display),
    };
}

int dashboardColumns(int availableWidth)
{
    return availableWidth > 900 ? 2 : 1;
}

} // namespace brenvik
