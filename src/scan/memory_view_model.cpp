#include "scan/memory_view_model.h"

#include "base/formatters.h"
#include "scan/dashboard_view_model.h"
#include "scan/device_labels.h"

#include <QStringList>

namespace brenvik {

MemoryModuleCard memoryModuleCard(const MemoryModule& module, const AppLocalizations& l)
{
    MemoryModuleCard card;
    card.title = module.deviceLocator.isEmpty() ? l.memoryModuleFallback() : module.deviceLocator;
    card.capacity = formatByteSize(module.capacityBytes, 0);
    card.chips.push_back({memoryTypeLabel(module.smbiosMemoryType, l), false});
    if (module.formFactor > 0) {
        card.chips.push_back({formFactorLabel(module.formFactor, l), false});
    }
    if (module.ratedMhz > 0) {
        card.chips.push_back({QString::number(module.ratedMhz) + l.memoryRatedMhzTail(), false});
    }
    if (module.configuredMhz > 0) {
        const bool belowRated = module.ratedMhz > 0 && module.configuredMhz < module.ratedMhz;
        card.chips.push_back({QString::number(module.configuredMhz) + l.memoryActualTail(), belowRated});
    }
    // Memory soldered to the board reports no part number, serial or slot name.
    if (moduleLacksIdentity(module)) {
        card.chips.push_back({l.memorySolderedChip(), true});
    }
    card.makerLine = joinNonEmpty({module.manufacturer, module.partNumber}, QStringLiteral(" • "));
    return card;
}

MemoryDetails memoryDetails(const MemoryInfo& memory, const AppLocalizations& l)
{
    MemoryDetails details;
    const std::int64_t total = memory.totalBytes();
    details.tiles.push_back({MemoryTileKind::installedTotal, l.memoryInstalledTotal(),
                             total < 1 ? QStringLiteral("-") : formatByteSize(total), {}, std::nullopt});
    details.tiles.push_back({MemoryTileKind::modules, l.memoryModulesLabel(), QString::number(memory.modules.size()),
                             memory.slotCount >= 1
                                 ? l.slotCountMessage(memory.slotCount)
                                 : QString(),
                             std::nullopt});
    if (memory.dualChannel()) {
        details.tiles.push_back({MemoryTileKind::channel, l.memoryChannelLabel(), l.memoryDualChannel(), {}, std::nullopt});
    } else {
        details.tiles.push_back(
            {MemoryTileKind::channel, l.memoryChannelLabel(), l.memorySingleChannel(), l.memorySingleChannelNote(), std::nullopt});
    }
    details.tiles.push_back({MemoryTileKind::maximumUpgrade, l.memoryMaximumUpgrade(),
                             memory.maxCapacityBytes < 1 ? l.unknownValue() : formatByteSize(memory.maxCapacityBytes), {},
                             std::nullopt});
    for (const MemoryModule& module : memory.modules) {
        details.modules.push_back(memoryModuleCard(module, l));
    }
    return details;
}

} // namespace brenvik
