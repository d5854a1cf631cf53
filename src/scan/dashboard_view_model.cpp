#include "scan/dashboard_view_model.h"

#include "app/app_localizations.h"
#include "app/formatters.h"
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

// A module with nothing that tells it apart from the board it sits on.
bool lacksIdentity(const MemoryModule& module)
{
    return module.partNumber.trimmed().isEmpty() || module.serialNumber.trimmed().isEmpty()
        || module.deviceLocator.trimmed().isEmpty();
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

} // namespace

QColor cardHealthColor(CardHealth health)
{
    switch (health) {
    case CardHealth::ok:
    case CardHealth::info:
        return QColor::fromRgba(kJudgedGreen);
    case CardHealth::warning:
        return QColor::fromRgba(kJudgedAmber);
    case CardHealth::critical:
        return QColor::fromRgba(kJudgedRed);
    case CardHealth::neutral:
        break;
    }
    return QColor::fromRgba(kJudgedSlate);
}

QString deviceName(const SystemInfo& system)
{
    QStringList parts;
    for (const QString& part : {system.manufacturer.trimmed(), system.model.trimmed()}) {
        if (!part.isEmpty()) {
            parts << part;
        }
    }
    return parts.join(QLatin1Char(' '));
}

QString dashboardHeader(const AppLocalizations& l, const DeviceSnapshot& snapshot)
{
    const QString name = deviceName(snapshot.system);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(snapshot.elapsed).count();
    return (name.isEmpty() ? l.dashboardDefaultDeviceName() : name) + l.dashboardCompletedIn() + QString::number(milliseconds)
        + l.dashboardMilliseconds();
}

BootSpeed bootSpeedOf(std::int64_t bootTimeMs)
{
    const double seconds = static_cast<double>(bootTimeMs) / 1000.0;
    if (seconds < 20) {
        return BootSpeed::excellent;
    }
    if (seconds < 40) {
        return BootSpeed::good;
    }
    return seconds < 60 ? BootSpeed::slow : BootSpeed::verySlow;
}

QString bootSpeedLabel(const AppLocalizations& l, std::optional<std::int64_t> bootTimeMs)
{
    if (!bootTimeMs) {
        return l.valueUnknown();
    }
    QString lead;
    switch (bootSpeedOf(*bootTimeMs)) {
    case BootSpeed::excellent:
        lead = l.bootExcellent();
        break;
    case BootSpeed::good:
        lead = l.bootGood();
        break;
    case BootSpeed::slow:
        lead = l.bootSlow();
        break;
    case BootSpeed::verySlow:
        lead = l.bootVerySlow();
        break;
    }
    return lead + formatFixed(static_cast<double>(*bootTimeMs) / 1000.0, 0) + l.bootSecondsClose();
}

QString licenseStateLabel(const AppLocalizations& l, WindowsLicenseState state)
{
    switch (state) {
    case WindowsLicenseState::activated:
        return l.licenseActivated();
    case WindowsLicenseState::notActivated:
        return l.licenseNotActivated();
    case WindowsLicenseState::gracePeriod:
        return l.licenseGracePeriod();
    case WindowsLicenseState::unknown:
        break;
    }
    return l.valueUnknown();
}

SummaryCard systemCard(const AppLocalizations& l, const SystemInfo& system)
{
    const bool activated = system.windowsLicenseState == WindowsLicenseState::activated;
    const QString name = deviceName(system);
    SummaryCard card;
    card.title = l.cardSystemTitle();
    card.icon = DetailIcon::device;
    card.health = activated ? CardHealth::ok : CardHealth::warning;
    card.status = activated ? l.cardSystemActivated() : l.cardSystemLicensePrefix() + licenseStateLabel(l, system.windowsLicenseState);
    card.rows = {
        {l.rowIdentity(), name.isEmpty() ? l.valueUnknown() : name, DetailIcon::device, {}, {}},
        {l.rowOperatingSystem(), system.osCaption + l.rowOsBuildJoin() + system.osBuild, DetailIcon::windows, {}, {}},
        {l.rowLastBootTime(), bootSpeedLabel(l, system.bootTimeMs), DetailIcon::timer, {}, {}},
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
        card.status = l.valueUnavailable();
    }
    const QString coresThreads = cpu.cores < 1 || cpu.logicalProcessors < 1
        ? QStringLiteral("-")
        : QString::number(cpu.cores) + QStringLiteral(" / ") + QString::number(cpu.logicalProcessors);
    card.rows = {
        {l.rowModel(), cpu.name.isEmpty() ? QStringLiteral("-") : cpu.name, DetailIcon::processor, {}, {}},
        {l.rowCoresThreads(), coresThreads, DetailIcon::cores, {}, {}},
        {l.rowBaseClock(), formatClockMhz(static_cast<double>(cpu.nominalClockMhz.value_or(0))), DetailIcon::clock, {}, {}},
    };
    card.route = QStringLiteral("/details/cpu");
    return card;
}

QString memoryTypeLabel(const AppLocalizations& l, std::int64_t smbiosMemoryType)
{
    switch (smbiosMemoryType) {
    case 0:
        return l.memoryTypeUnknown();
    case 1:
        return l.memoryTypeOther();
    case 2:
        return QStringLiteral("DRAM");
    case 20:
        return QStringLiteral("DDR");
    case 21:
        return QStringLiteral("DDR2");
    case 22:
        return QStringLiteral("DDR2 FB-DIMM");
    case 24:
        return QStringLiteral("DDR3");
    case 26:
        return QStringLiteral("DDR4");
    case 34:
        return QStringLiteral("DDR5");
    case 35:
        return QStringLiteral("LPDDR5");
    default:
        return l.memoryTypePrefix() + QString::number(smbiosMemoryType);
    }
}

QString formFactorLabel(const AppLocalizations& l, std::int64_t formFactor)
{
    switch (formFactor) {
    case 0:
        return l.memoryTypeUnknown();
    case 8:
        return QStringLiteral("DIMM");
    case 12:
        return QStringLiteral("SODIMM");
    case 13:
        return QStringLiteral("SRIMM");
    default:
        return l.formFactorPrefix() + QString::number(formFactor);
    }
}

bool memoryLooksSoldered(const MemoryInfo& memory)
{
    return !memory.modules.empty() && std::all_of(memory.modules.begin(), memory.modules.end(), lacksIdentity);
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
        card.status = l.valueUnavailable();
    } else {
        const bool noFreeSlot = memory.slotCount < 1 || memory.slotCount <= moduleCount;
        card.health = soldered && noFreeSlot ? CardHealth::info : CardHealth::ok;
        card.status = memory.dualChannel() ? l.memoryDualChannel() : l.memorySingleChannel();
    }

    const std::int64_t total = memory.totalBytes();
    const QString slotsNote = l.slotsUsedLead() + QString::number(moduleCount) + l.slotsUsedOf()
        + (memory.slotCount < 1 ? QStringLiteral("?") : QString::number(memory.slotCount)) + l.slotsUsedTail();
    card.rows.push_back({l.rowTotal(), total < 1 ? QStringLiteral("-") : formatByteSize(total), DetailIcon::memory, {}, slotsNote});
    if (memory.modules.empty()) {
        card.rows.push_back({l.rowType(), QStringLiteral("-"), DetailIcon::memoryType, {}, {}});
    } else {
        const MemoryModule& first = memory.modules.front();
        card.rows.push_back({l.rowType(), memoryTypeLabel(l, first.smbiosMemoryType), DetailIcon::memoryType, {},
                             formFactorLabel(l, first.formFactor)});
    }
    if (memory.slotCount > 0 && freeSlots > 0 && !soldered) {
        const QString value = freeSlots == 1 ? l.emptySlotOne() : QString::number(freeSlots) + l.emptySlotsTail();
        card.rows.push_back({l.rowUpgradeOption(), value, DetailIcon::upgrade, QColor::fromRgba(kJudgedGreen), {}});
    } else {
        card.rows.push_back({l.rowUpgradeOption(), soldered ? l.solderedMemory() : l.upgradeNone(), DetailIcon::upgrade, {}, {}});
    }
    card.route = QStringLiteral("/details/memory");
    return card;
}

QString mediaKindLabel(const AppLocalizations& l, MediaKind kind)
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

QColor diskHealthColor(std::optional<std::int64_t> healthPercent)
{
    if (!healthPercent) {
        return QColor::fromRgba(kJudgedSlate);
    }
    const std::int64_t h = *healthPercent;
    const QRgb rgb = h >= 90 ? kJudgedGreen : h >= 80 ? kJudgedLime : h >= 65 ? kJudgedAmber : h >= 50 ? kJudgedOrange : kJudgedRed;
    return QColor::fromRgba(rgb);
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
        card.status = l.valueUnavailable();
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
        const QString note = formatByteSize(disk.sizeBytes)
            + (health ? l.diskHealthJoin() + QString::number(*health) + QLatin1Char('%') : l.diskHealthUnavailable());
        card.rows.push_back({mediaKindLabel(l, disk.mediaKind), disk.friendlyName.isEmpty() ? l.mediaDisk() : disk.friendlyName,
                             DetailIcon::disk, diskHealthColor(health), note});
    }
    const auto systemDrive = std::find_if(storage.volumes.begin(), storage.volumes.end(),
        [](const LogicalVolume& volume) { return volume.driveLetter == QLatin1String("C"); });
    if (systemDrive != storage.volumes.end()) {
        const std::int64_t used = systemDrive->sizeBytes - systemDrive->freeBytes;
        const bool nearlyFull = systemDrive->sizeBytes > 0 && static_cast<double>(used) > 0.9 * static_cast<double>(systemDrive->sizeBytes);
        card.rows.push_back({l.rowDriveC(), formatByteSize(systemDrive->freeBytes) + l.freeOfJoin() + formatByteSize(systemDrive->sizeBytes),
                             DetailIcon::drive, nearlyFull ? std::optional<QColor>(QColor::fromRgba(kJudgedAmber)) : std::nullopt, {}});
    }
    card.route = QStringLiteral("/details/storage");
    return card;
}

QString powerSourceNote(const AppLocalizations& l, std::optional<bool> acOnline)
{
    if (!acOnline) {
        return l.valueUnknown();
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
    return l.valueUnavailable();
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
        card.rows = {{l.rowStatus(), l.noBatteryDetected(), DetailIcon::status, {}, {}}};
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
    card.rows = {
        {l.rowCurrentCharge(), battery.chargePercent ? formatPercent(*battery.chargePercent) : QStringLiteral("-"),
         DetailIcon::charge, {}, powerSourceNote(l, battery.acOnline)},
        {l.rowCycles(), battery.cycleCount ? QString::number(*battery.cycleCount) : l.valueUnavailable(), DetailIcon::cycles, {}, {}},
        {l.rowVerdict(), batteryVerdictLabel(l, verdict), DetailIcon::verdict, cardHealthColor(card.health),
         count >= 2 ? l.batteryCountMessage(count) : QString()},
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
    card.status = display.adapters.empty() ? l.valueUnavailable() : l.statusHealthy();

    QString adapterName = QStringLiteral("-");
    QString mode = QStringLiteral("-");
    if (const std::optional<GpuAdapter> primary = display.primaryAdapter()) {
        adapterName = primary->name;
        mode = primary->resolutionLabel().value_or(l.valueUnknown()) + QStringLiteral(" @ ")
            + (primary->refreshRateHz < 1 ? l.valueUnknown() : QString::number(primary->refreshRateHz) + QStringLiteral(" Hz"));
    }
    card.rows = {
        {l.rowPanel(), panelSummary(l, display.panels), DetailIcon::panel, {}, {}},
        {l.rowGraphicsCard(), adapterName, DetailIcon::graphicsCard, {}, {}},
        {l.rowResolutionRefresh(), mode, DetailIcon::resolution, {}, {}},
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
