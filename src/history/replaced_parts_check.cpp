#include "history/replaced_parts_check.h"

#include "data/device_fingerprint.h"
#include "scan/saturating.h"

#include <QSet>

#include <algorithm>

namespace brenvik {

namespace {

// Makers that program the serial number into every machine they ship.
constexpr const char* kSerialProgrammingMakers[] = { "DELL", "HP", "HEWLETT", "LENOVO", "ACER", "ASUS", "MICROSOFT", "TOSHIBA",
    "DYNABOOK", "FUJITSU", "SAMSUNG", "HUAWEI", "APPLE", "MSI", "MICRO-STAR" };

ReplacementCheck unjudged(PartKind kind, UnjudgedReason reason)
{
    return { kind, reason, {} };
}

ReplacementCheck found(PartKind kind, std::vector<ReplacementIndicator> indicators = {})
{
    return { kind, std::nullopt, std::move(indicators) };
}

bool programsSerials(const QString& maker)
{
    const QString upper = maker.toUpper();
    return std::any_of(std::begin(kSerialProgrammingMakers), std::end(kSerialProgrammingMakers),
        [&upper](const char* name) { return upper.startsWith(QLatin1String(name)); });
}

bool isRemovable(const MemoryModule& module)
{
    return !module.partNumber.trimmed().isEmpty() && !module.serialNumber.trimmed().isEmpty()
        && !module.deviceLocator.trimmed().isEmpty();
}

} // namespace

ReplacementCheck checkDeviceSerial(const DeviceSnapshot& snapshot)
{
    if (!snapshot.system.isLaptop) {
        return unjudged(PartKind::board, UnjudgedReason::notLaptop);
    }
    const QString maker = snapshot.system.manufacturer.trimmed();
    if (maker.isEmpty() || !programsSerials(maker)) {
        return unjudged(PartKind::board, UnjudgedReason::unlistedMaker);
    }
    if (!isPlaceholderIdentity(snapshot.system.biosSerial)) {
        return found(PartKind::board);
    }
    return found(PartKind::board, { BlankSerialIndicator { maker } });
}

ReplacementCheck checkProcessorName(const DeviceSnapshot& snapshot)
{
    const CpuInfo& cpu = snapshot.cpu;
    if (!cpu.identityMatches) {
        return unjudged(PartKind::cpu, cpu.isVirtualMachine ? UnjudgedReason::virtualMachine : UnjudgedReason::noData);
    }
    if (*cpu.identityMatches) {
        return found(PartKind::cpu);
    }
    return found(PartKind::cpu, { ProcessorNameIndicator { cpu.name, cpu.cpuidBrand } });
}

ReplacementCheck checkMemoryModules(const DeviceSnapshot& snapshot)
{
    const std::vector<MemoryModule>& modules = snapshot.memory.modules;
    if (modules.empty()) {
        return unjudged(PartKind::memory, UnjudgedReason::noData);
    }
    // Soldered memory reports no part number, serial or slot.
    int removable = 0;
    QSet<QString> removableSlots;
    QSet<QString> models;
    for (const MemoryModule& module : modules) {
        if (isRemovable(module)) {
            ++removable;
            removableSlots.insert(module.deviceLocator);
            models.insert(module.partNumber.trimmed().toUpper());
        }
    }
    if (removable < 2) {
        return unjudged(PartKind::memory, UnjudgedReason::nothingToCompare);
    }
    if (models.size() < 2) {
        return found(PartKind::memory);
    }
    MixedMemoryIndicator indicator;
    for (const InventoryPart& part : buildHardwareInventory(snapshot).memory) {
        if (removableSlots.contains(part.slot)) {
            indicator.modules.push_back(part);
        }
    }
    return found(PartKind::memory, { indicator });
}

std::optional<std::int64_t> batteryCycleCount(const BatteryInfo& battery)
{
    if (battery.packs.size() < 2) {
        return battery.cycleCount;
    }
    std::optional<std::int64_t> smallest;
    for (const BatteryPack& pack : battery.packs) {
        if (!pack.cycleCount) {
            return std::nullopt;
        }
        smallest = smallest ? std::min(*smallest, *pack.cycleCount) : *pack.cycleCount;
    }
    return smallest;
}

ReplacementCheck checkDiskAge(const DeviceSnapshot& snapshot)
{
    if (!snapshot.battery.present) {
        return unjudged(PartKind::disk, UnjudgedReason::noBattery);
    }
    const std::optional<std::int64_t> cycles = batteryCycleCount(snapshot.battery);
    if (!cycles) {
        const bool noReport = std::any_of(snapshot.warnings.begin(), snapshot.warnings.end(),
            [](const ScanWarning& warning) { return warning.kind == ScanWarningKind::powercfgUnavailable; });
        return unjudged(PartKind::disk, noReport ? UnjudgedReason::noData : UnjudgedReason::cyclesUnreported);
    }
    if (*cycles < 100) {
        return unjudged(PartKind::disk, UnjudgedReason::tooFewCycles);
    }
    const std::vector<PhysicalDisk> disks = internalDisks(snapshot.storage);
    std::vector<ReplacementIndicator> indicators;
    bool anyHours = false;
    for (const PhysicalDisk& disk : disks) {
        if (!disk.powerOnHours) {
            continue;
        }
        anyHours = true;
        // An original disk runs whenever the laptop does: at least a tenth of
        // an hour per charge cycle.
        if (saturatingScale(*disk.powerOnHours, 10) < *cycles) {
            indicators.emplace_back(DiskAgeIndicator { disk.friendlyName, *disk.powerOnHours, *cycles });
        }
    }
    if (!anyHours) {
        const bool needsAdmin
            = std::any_of(disks.begin(), disks.end(), [](const PhysicalDisk& disk) { return disk.reliabilityNeedsAdmin; });
        return unjudged(PartKind::disk, needsAdmin ? UnjudgedReason::needsAdmin : UnjudgedReason::noData);
    }
    return found(PartKind::disk, std::move(indicators));
}

ReplacementCheck checkPanelDate(const DeviceSnapshot& snapshot)
{
    if (!snapshot.system.isLaptop) {
        return unjudged(PartKind::panel, UnjudgedReason::notLaptop);
    }
    const std::vector<MonitorPanel>& panels = snapshot.display.panels;
    if (panels.size() > 1) {
        return unjudged(PartKind::panel, UnjudgedReason::multiplePanels);
    }
    const std::int64_t panelYear = panels.empty() ? 0 : panels.front().yearOfManufacture;
    if (panelYear < 1990 || panelYear > snapshot.takenAt.date().year()) {
        return unjudged(PartKind::panel, UnjudgedReason::noData);
    }
    if (snapshot.cpu.isVirtualMachine) {
        return unjudged(PartKind::panel, UnjudgedReason::virtualMachine);
    }
    const std::optional<ProcessorGeneration> generation = processorGenerationOf(snapshot.cpu.processorId);
    if (!generation) {
        return unjudged(PartKind::panel, UnjudgedReason::unknownPlatform);
    }
    const bool panelNewer = panelYear >= generation->lastYear + 4;
    if (!panelNewer && panelYear > generation->firstYear - 2) {
        return found(PartKind::panel);
    }
    return found(PartKind::panel, { PanelDateIndicator { panelYear, *generation, panelNewer } });
}

std::vector<ReplacementCheck> replacedPartsSignals(const DeviceSnapshot& snapshot)
{
    return { checkDeviceSerial(snapshot), checkProcessorName(snapshot), checkMemoryModules(snapshot), checkDiskAge(snapshot),
        checkPanelDate(snapshot) };
}

SignalConfidence indicatorConfidence(const ReplacementIndicator& indicator)
{
    // A blank serial and an edited processor name are facts of the machine;
    // the other three only make a replacement likely.
    return std::holds_alternative<BlankSerialIndicator>(indicator) || std::holds_alternative<ProcessorNameIndicator>(indicator)
        ? SignalConfidence::strong
        : SignalConfidence::moderate;
}

std::optional<SignalConfidence> checkConfidence(const ReplacementCheck& check)
{
    if (check.indicators.empty()) {
        return std::nullopt;
    }
    const bool strong = std::any_of(check.indicators.begin(), check.indicators.end(),
        [](const ReplacementIndicator& indicator) { return indicatorConfidence(indicator) == SignalConfidence::strong; });
    return strong ? SignalConfidence::strong : SignalConfidence::moderate;
}

} // namespace brenvik
