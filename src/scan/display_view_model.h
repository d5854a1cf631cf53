#pragma once

#include "scan/detail_icon.h"
#include "scan/display_parser.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace brenvik {

class AppLocalizations;

// The display page: one group of tiles per adapter and per panel, in the
// snapshot's order, and the line that stands for the panels when there are none.
struct DisplayDetails {
    std::vector<std::vector<IconTile>> adapters;
    std::vector<std::vector<IconTile>> panels;
    QString noPanelsText;

    bool operator==(const DisplayDetails&) const = default;
};

// WMI keeps adapter memory in 32 bits: from 3.5 GiB up its figure may be cut.
inline constexpr std::int64_t kWmiAdapterRamDoubtful = 3'758'096'384;

std::vector<IconTile> adapterTiles(const AppLocalizations& l, const GpuAdapter& adapter);
// `laptop`: the panels are the machine's own, so their date can betray a replaced one.
std::vector<IconTile> panelTiles(const AppLocalizations& l, const MonitorPanel& panel, bool laptop = true);
DisplayDetails displayDetails(const AppLocalizations& l, const DisplayInfo& display, bool laptop = true);

} // namespace brenvik
