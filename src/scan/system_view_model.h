#pragma once

#include "base/app_localizations.h"
#include "scan/detail_tile.h"
#include "scan/system_parser.h"

#include <vector>

namespace brenvik {

enum class SystemRowKind {
    manufacturer,
    model,
    familyFormFactor,
    motherboard,
    bios,
    operatingSystem,
    installDate,
    uptime,
    license,
    tpm,
    secureBoot,
    lastBootTime,
};

struct SystemDetails {
    std::vector<DetailTile<SystemRowKind>> rows;
    // The license row is shown in the theme's error colour.
    bool licenseNeedsAttention = false;
};

// "2019/08/21" from the date Windows reported; the text unchanged when it is
// not a date; "Unknown" when empty.
QString installDateText(const QString& reported, const AppLocalizations& l);

SystemDetails systemDetails(const SystemInfo& system, const AppLocalizations& l);

} // namespace brenvik
