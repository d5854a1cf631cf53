#include "network/network_cards.h"

#include "base/app_theme.h"
#include "base/formatters.h"
#include "network/network_diagnosis.h"
#include "network/network_texts.h"

namespace brenvik {

namespace {

const QString kMs = QStringLiteral(" ms");

LadderTile pingTile(LadderTileKind kind, const QString& label, const PingStats& stats, const AppLocalizations& l)
{
    return LadderTile {
        kind,
        label,
        stats.received < 1 ? l.ladderNoReply() : formatLadderMs(stats.avgMs) + kMs,
        l.ladderLossLead() + formatPercent(stats.lossPercent()),
        linkQualityColor(linkQualityOf(stats)),
    };
}

// "Failed" in red, or the time (a hyphen without one) in green.
LadderTile checkTile(LadderTileKind kind, const QString& label, bool ok, std::optional<std::int64_t> ms, const QString& note,
    const AppLocalizations& l)
{
    if (!ok) {
        return LadderTile { kind, label, l.stepStatusFailed(), note, health::critical };
    }
    return LadderTile { kind, label, (ms ? QString::number(*ms) : QStringLiteral("-")) + kMs, note, health::good };
}

// The SSID; for a connection without one, "Unavailable" over a wireless
// adapter (a link whose name Windows does not report) and "Wired" otherwise.
ConnectionTile networkTile(
    const NetworkSnapshot& snapshot, const std::optional<IpConfigEntry>& primary, const AppLocalizations& l)
{
    const auto tile = [&l](ConnectionTileKind kind, const QString& value) {
        return ConnectionTile { kind, l.connectionNetwork(), value, {}, std::nullopt };
    };
    if (snapshot.wifi && !snapshot.wifi->ssid.isEmpty()) {
        return tile(ConnectionTileKind::wifiNetwork, snapshot.wifi->ssid);
    }
    if (primary && !primary->ipv4Address.isEmpty()) {
        const std::optional<NetworkAdapter> adapter = snapshot.adapterForIpConfig(*primary);
        if (adapter && isWirelessAdapter(*adapter)) {
            return tile(ConnectionTileKind::wifiNetwork, l.connectionUnavailable());
        }
        return tile(ConnectionTileKind::wiredNetwork, l.connectionWired());
    }
    return tile(ConnectionTileKind::noNetwork, l.connectionNotConnected());
}

} // namespace

std::vector<LadderTile> ladderTiles(const LadderResult& result, const QString& publicTarget, const AppLocalizations& l)
{
    std::vector<LadderTile> tiles;
    if (result.gateway) {
        tiles.push_back(pingTile(LadderTileKind::router, l.ladderStepLan(), *result.gateway, l));
    }
    if (result.publicTarget) {
        tiles.push_back(pingTile(
            LadderTileKind::internet, l.ladderInternetTileLead() + publicTarget + QLatin1Char(')'), *result.publicTarget, l));
    }
    tiles.push_back(checkTile(LadderTileKind::dns, l.ladderDnsTile(), result.dnsOk, result.dnsMs, result.resolvedIp, l));
    const bool unexpectedStatus = result.websiteStatusCode && *result.websiteStatusCode != 204;
    tiles.push_back(checkTile(LadderTileKind::website, l.ladderWebsiteTile(), result.websiteOk, result.websiteMs,
        unexpectedStatus ? QStringLiteral("HTTP %1").arg(*result.websiteStatusCode) : QString(), l));
    return tiles;
}

ConnectionCard connectionCard(const NetworkSnapshot& snapshot, const AppLocalizations& l)
{
    ConnectionCard card;
    if (snapshot.wifi) {
        card.signalPercent = snapshot.wifi->signalPercent;
    }
    if (card.signalPercent) {
        card.signalChip = l.connectionSignalLead() + formatPercent(static_cast<double>(*card.signalPercent));
        card.signalColor = signalColor(*card.signalPercent);
    }

    const std::optional<IpConfigEntry> primary = snapshot.primaryIpConfig();
    card.tiles.push_back(networkTile(snapshot, primary, l));
    if (primary) {
        card.tiles.push_back({ ConnectionTileKind::ipAddress, l.connectionIpAddress(), primary->ipv4Address, {}, std::nullopt });
        card.tiles.push_back({ ConnectionTileKind::gateway, l.connectionGateway(), primary->gateway, {}, std::nullopt });
    }
    if (snapshot.wifi && !snapshot.wifi->channel.isEmpty()) {
        card.tiles.push_back({ ConnectionTileKind::channel, l.connectionChannel(), snapshot.wifi->channel, {}, std::nullopt });
    }

    if (snapshot.wlanLocationDenied) {
        card.notes << l.connectionLocationOff();
    }
    if (isWeakSignal(card.signalPercent)) {
        card.notes << l.connectionWeakSignal();
    }
    return card;
}

} // namespace brenvik
