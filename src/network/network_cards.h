#pragma once

#include "base/app_localizations.h"
#include "network/connectivity_ladder.h"
#include "network/network_snapshot.h"
#include "scan/detail_tile.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

enum class LadderTileKind { router, internet, dns, website };
using LadderTile = DetailTile<LadderTileKind>;

// The ladder card's tiles for a result: the router and the public target
// when they were tried, then name resolution and the website check.
std::vector<LadderTile> ladderTiles(const LadderResult& result, const QString& publicTarget, const AppLocalizations& l);

// What the "Network" tile shows and how the page draws it.
enum class ConnectionTileKind { wifiNetwork, wiredNetwork, noNetwork, ipAddress, gateway, channel };
using ConnectionTile = DetailTile<ConnectionTileKind>;

// The current connection card of a snapshot.
struct ConnectionCard {
    // The Wi-Fi signal when Windows reports one, with its chip and colour.
    std::optional<std::int64_t> signalPercent;
    QString signalChip;
    QColor signalColor;
    std::vector<ConnectionTile> tiles;
    // The location and weak-signal notes that apply, in that order.
    QStringList notes;

    bool operator==(const ConnectionCard&) const = default;
};

ConnectionCard connectionCard(const NetworkSnapshot& snapshot, const AppLocalizations& l);

} // namespace brenvik
