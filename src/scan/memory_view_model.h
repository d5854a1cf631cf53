#pragma once

#include "base/app_localizations.h"
#include "scan/detail_tile.h"
#include "scan/memory_parser.h"

#include <QString>

#include <vector>

namespace brenvik {

enum class MemoryTileKind { installedTotal, modules, channel, maximumUpgrade };

struct MemoryChip {
    QString text;
    // Amber: something the technician should look at.
    bool highlighted = false;

    bool operator==(const MemoryChip&) const = default;
};

struct MemoryModuleCard {
    QString title;
    QString capacity;
    std::vector<MemoryChip> chips;
    // The maker and the part number that are known, joined; empty when neither is.
    QString makerLine;

    bool operator==(const MemoryModuleCard&) const = default;
};

struct MemoryDetails {
    std::vector<DetailTile<MemoryTileKind>> tiles;
    // In the order Windows listed the modules; empty shows the "no modules" text.
    std::vector<MemoryModuleCard> modules;
};

MemoryModuleCard memoryModuleCard(const MemoryModule& module, const AppLocalizations& l);
MemoryDetails memoryDetails(const MemoryInfo& memory, const AppLocalizations& l);

} // namespace brenvik
