#pragma once

#include "base/app_localizations.h"
#include "scan/cpu_parser.h"
#include "scan/detail_tile.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

enum class CpuIdentityCase { matches, mismatch, virtualMachine };

// The check of the name Windows shows against the processor's own brand string.
struct CpuIdentityCard {
    CpuIdentityCase identityCase = CpuIdentityCase::matches;
    QColor color;
    QString title;
    QString chip;
    QString text;
    // With the brand string read: both names, one under the other.
    bool showsNames = false;
    QString reportedName;
    QString hardwareName;

    bool operator==(const CpuIdentityCard&) const = default;
};

enum class CpuRowKind { fullName, physicalCores, logicalThreads, baseClock, currentClock, l2Cache, l3Cache, socket };

struct CpuDetails {
    std::optional<CpuIdentityCard> identity;
    std::vector<DetailTile<CpuRowKind>> rows;
};

// None on a physical machine whose brand string could not be read: nothing was compared.
std::optional<CpuIdentityCard> cpuIdentityCard(const CpuInfo& cpu, const AppLocalizations& l);
CpuDetails cpuDetails(const CpuInfo& cpu, const AppLocalizations& l);

} // namespace brenvik
