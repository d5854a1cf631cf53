#include "base/app_theme.h"
#include "network/network_cards.h"
#include "network/network_targets.h"
#include "network/network_texts.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const EnglishLocalizations en;
const ArabicLocalizations ar;

LadderResult withStats(std::optional<PingStats> gateway, std::optional<PingStats> publicTarget)
{
    LadderResult result;
    result.gateway = gateway;
    result.publicTarget = publicTarget;
    result.dnsOk = true;
    result.dnsMs = 18;
    result.resolvedIp = QStringLiteral("142.250.185.227");
    result.websiteOk = true;
    result.websiteMs = 95;
    result.websiteStatusCode = 204;
    return result;
}

// A copy: the tiles are usually a temporary. No tile of that kind fails the
// test and gives an empty tile.
LadderTile tileOf(const std::vector<LadderTile>& tiles, LadderTileKind kind)
{
    const auto found = std::find_if(tiles.begin(), tiles.end(), [kind](const LadderTile& t) { return t.kind == kind; });
    if (found == tiles.end()) {
        ADD_FAILURE() << "no tile of that kind";
        return {};
    }
    return *found;
}

TEST(NetworkCards, LadderTiles)
{
    struct Case {
        const char* name;
        LadderResult result;
        LadderTileKind kind;
        QString label;
        QString value;
        QString note;
        QColor accent;
    };
    LadderResult websiteIntercepted = withStats(PingStats { 4, 4, 4.0 }, PingStats { 4, 0, std::nullopt });
    websiteIntercepted.websiteOk = false;
    websiteIntercepted.websiteStatusCode = 302;
    LadderResult dnsWithoutTime = withStats(std::nullopt, std::nullopt);
    dnsWithoutTime.dnsMs = std::nullopt;
    dnsWithoutTime.resolvedIp.clear();
    LadderResult dnsFailed = withStats(std::nullopt, std::nullopt);
    dnsFailed.dnsOk = false;
    LadderResult websiteFailed = withStats(std::nullopt, std::nullopt);
    websiteFailed.websiteOk = false;
    websiteFailed.websiteStatusCode = std::nullopt;
    const Case cases[] = {
        { "a router that gave no reply", withStats(PingStats { 4, 0, std::nullopt }, std::nullopt), LadderTileKind::router,
            QStringLiteral("Router"), QStringLiteral("No reply"), QStringLiteral("Loss 100%"), health::critical },
        { "3.46 ms", withStats(PingStats { 4, 4, 3.46 }, std::nullopt), LadderTileKind::router, QStringLiteral("Router"),
            QStringLiteral("3.5 ms"), QStringLiteral("Loss 0%"), health::good },
        { "12.6 ms with one reply lost", withStats(PingStats { 4, 3, 12.6 }, std::nullopt), LadderTileKind::router,
            QStringLiteral("Router"), QStringLiteral("13 ms"), QStringLiteral("Loss 25%"), health::good },
        { "a good link", withStats(std::nullopt, PingStats { 4, 4, 35.0 }), LadderTileKind::internet,
            QStringLiteral("Internet (1.1.1.1)"), QStringLiteral("35 ms"), QStringLiteral("Loss 0%"), health::lime },
        { "a fair link", withStats(std::nullopt, PingStats { 4, 4, 80.0 }), LadderTileKind::internet,
            QStringLiteral("Internet (1.1.1.1)"), QStringLiteral("80 ms"), QStringLiteral("Loss 0%"), health::warning },
        { "a website that answered 302", websiteIntercepted, LadderTileKind::website, QStringLiteral("Website response"),
            QStringLiteral("Failed"), QStringLiteral("HTTP 302"), health::critical },
        { "a website that did not answer", websiteFailed, LadderTileKind::website, QStringLiteral("Website response"),
            QStringLiteral("Failed"), QString(), health::critical },
        { "a website that answered 204", withStats(std::nullopt, std::nullopt), LadderTileKind::website,
            QStringLiteral("Website response"), QStringLiteral("95 ms"), QString(), health::good },
        { "name resolution without a time", dnsWithoutTime, LadderTileKind::dns, QStringLiteral("DNS resolution"),
            QStringLiteral("- ms"), QString(), health::good },
        { "name resolution with its address", withStats(std::nullopt, std::nullopt), LadderTileKind::dns,
            QStringLiteral("DNS resolution"), QStringLiteral("18 ms"), QStringLiteral("142.250.185.227"), health::good },
        { "name resolution failing", dnsFailed, LadderTileKind::dns, QStringLiteral("DNS resolution"), QStringLiteral("Failed"),
            QStringLiteral("142.250.185.227"), health::critical },
    };
    for (const Case& c : cases) {
        const LadderTile tile = tileOf(ladderTiles(c.result, QStringLiteral("1.1.1.1"), en), c.kind);
        EXPECT_EQ(tile.label, c.label) << c.name;
        EXPECT_EQ(tile.value, c.value) << c.name;
        EXPECT_EQ(tile.note, c.note) << c.name;
        EXPECT_EQ(tile.accent, c.accent) << c.name;
    }
}

TEST(NetworkCards, LadderTilesOnlyForTargetsThatWereTried)
{
    const std::vector<LadderTile> withoutGateway
        = ladderTiles(withStats(std::nullopt, PingStats { 4, 4, 14.0 }), QStringLiteral("1.1.1.1"), en);
    ASSERT_EQ(withoutGateway.size(), 3u);
    EXPECT_EQ(withoutGateway[0].kind, LadderTileKind::internet);
    EXPECT_EQ(withoutGateway[1].kind, LadderTileKind::dns);
    EXPECT_EQ(withoutGateway[2].kind, LadderTileKind::website);
    EXPECT_EQ(
        ladderTiles(withStats(PingStats { 4, 4, 3.0 }, PingStats { 4, 4, 14.0 }), QStringLiteral("1.1.1.1"), en).size(), 4u);

    const std::vector<LadderTile> arabic
        = ladderTiles(withStats(PingStats { 4, 0, std::nullopt }, PingStats { 4, 4, 14.0 }), QStringLiteral("1.1.1.1"), ar);
    EXPECT_EQ(arabic[0].label, QStringLiteral("الراوتر"));
    EXPECT_EQ(arabic[0].value, QStringLiteral("لا استجابة"));
    EXPECT_EQ(arabic[0].note, QStringLiteral("فقدان 100%"));
    EXPECT_EQ(arabic[1].label, QStringLiteral("الإنترنت (1.1.1.1)"));
}

NetworkSnapshot laptopOn(const char* ssid, std::optional<std::int64_t> signal)
{
    NetworkSnapshot snapshot;
    NetworkAdapter wifi;
    wifi.name = QStringLiteral("Wi-Fi");
    wifi.mediaType = QStringLiteral("Native 802.11");
    wifi.status = AdapterStatus::up;
    snapshot.adapters = { wifi };
    snapshot.ipConfig = { { QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.34"), QStringLiteral("192.168.1.1"), {} } };
    WifiDetails details;
    details.ssid = QString::fromUtf8(ssid);
    details.signalPercent = signal;
    details.channel = QStringLiteral("36");
    snapshot.wifi = details;
    snapshot.hasWifiInterface = true;
    return snapshot;
}

NetworkSnapshot desktopOnCable()
{
    NetworkSnapshot snapshot;
    NetworkAdapter ethernet;
    ethernet.name = QStringLiteral("Ethernet");
    ethernet.mediaType = QStringLiteral("802.3");
    ethernet.status = AdapterStatus::up;
    snapshot.adapters = { ethernet };
    snapshot.ipConfig = { { QStringLiteral("Ethernet"), QStringLiteral("192.168.10.50"), QStringLiteral("192.168.10.1"), {} } };
    return snapshot;
}

TEST(NetworkCards, TheNetworkTile)
{
    NetworkSnapshot unnamed = laptopOn("", 35);
    NetworkSnapshot disconnected = desktopOnCable();
    disconnected.adapters[0].status = AdapterStatus::disconnected;
    NetworkSnapshot noMatchingAdapter = desktopOnCable();
    noMatchingAdapter.adapters.clear();
    noMatchingAdapter.ipConfig[0].interfaceAlias = QStringLiteral("Ethernet 3");
    struct Case {
        const char* name;
        NetworkSnapshot snapshot;
        QString value;
        ConnectionTileKind kind;
    };
    const Case cases[] = {
        { "the SSID of a Wi-Fi link", laptopOn("Omar-Home", 92), QStringLiteral("Omar-Home"), ConnectionTileKind::wifiNetwork },
        { "a Wi-Fi link whose name Windows withholds", unnamed, QStringLiteral("Unavailable"), ConnectionTileKind::wifiNetwork },
        { "a cable", desktopOnCable(), QStringLiteral("Wired"), ConnectionTileKind::wiredNetwork },
        { "an address no adapter matches", noMatchingAdapter, QStringLiteral("Wired"), ConnectionTileKind::wiredNetwork },
        { "nothing up", disconnected, QStringLiteral("Not connected"), ConnectionTileKind::noNetwork },
    };
    for (const Case& c : cases) {
        const ConnectionCard card = connectionCard(c.snapshot, en);
        ASSERT_FALSE(card.tiles.empty()) << c.name;
        EXPECT_EQ(card.tiles[0].label, QStringLiteral("Network")) << c.name;
        EXPECT_EQ(card.tiles[0].value, c.value) << c.name;
        EXPECT_EQ(card.tiles[0].kind, c.kind) << c.name;
    }
    EXPECT_EQ(connectionCard(unnamed, ar).tiles[0].value, QStringLiteral("غير متاح"));
    EXPECT_EQ(connectionCard(desktopOnCable(), ar).tiles[0].value, QStringLiteral("سلكية"));
    EXPECT_EQ(connectionCard(disconnected, ar).tiles[0].value, QStringLiteral("غير متصل"));
}

TEST(NetworkCards, TheConnectionTilesAndSignal)
{
    const ConnectionCard laptop = connectionCard(laptopOn("Omar-Home", 92), en);
    ASSERT_EQ(laptop.tiles.size(), 4u);
    EXPECT_EQ(laptop.tiles[1].label, QStringLiteral("IP address"));
    EXPECT_EQ(laptop.tiles[1].value, QStringLiteral("192.168.1.34"));
    EXPECT_EQ(laptop.tiles[2].label, QStringLiteral("Gateway"));
    EXPECT_EQ(laptop.tiles[2].value, QStringLiteral("192.168.1.1"));
    EXPECT_EQ(laptop.tiles[3].label, QStringLiteral("Channel"));
    EXPECT_EQ(laptop.tiles[3].value, QStringLiteral("36"));
    EXPECT_EQ(laptop.signalPercent, 92);
    EXPECT_EQ(laptop.signalChip, QStringLiteral("Signal 92%"));
    EXPECT_EQ(connectionCard(laptopOn("Omar-Home", 92), ar).signalChip, QStringLiteral("الإشارة 92%"));

    const ConnectionCard desktop = connectionCard(desktopOnCable(), en);
    ASSERT_EQ(desktop.tiles.size(), 3u) << "no channel without Wi-Fi";
    EXPECT_EQ(desktop.signalPercent, std::nullopt);
    EXPECT_TRUE(desktop.signalChip.isEmpty());

    NetworkSnapshot nothing;
    const ConnectionCard none = connectionCard(nothing, en);
    ASSERT_EQ(none.tiles.size(), 1u) << "no address or gateway without a connection";

    const std::pair<std::int64_t, QColor> colours[] = {
        { 100, health::good },
        { 90, health::good },
        { 89, health::lime },
        { 80, health::lime },
        { 79, health::warning },
        { 65, health::warning },
        { 64, health::orange },
        { 50, health::orange },
        { 49, health::critical },
        { 1, health::critical },
    };
    for (const auto& [percent, colour] : colours) {
        EXPECT_EQ(connectionCard(laptopOn("Omar-Home", percent), en).signalColor, colour) << percent;
    }
}

TEST(NetworkCards, NotesOnLocationAndAWeakSignal)
{
    const QString location = en.connectionLocationOff();
    const QString weak = en.connectionWeakSignal();
    NetworkSnapshot hidden = laptopOn("", 35);
    hidden.wlanLocationDenied = true;
    EXPECT_EQ(connectionCard(hidden, en).notes, (QStringList { location, weak }));
    EXPECT_EQ(connectionCard(laptopOn("Omar-Home", 39), en).notes, QStringList { weak });
    EXPECT_TRUE(connectionCard(laptopOn("Omar-Home", 40), en).notes.isEmpty());
    EXPECT_TRUE(connectionCard(laptopOn("Omar-Home", std::nullopt), en).notes.isEmpty());
    EXPECT_TRUE(weak.startsWith(QStringLiteral("⚠ Weak signal (<40%)")));
}

TEST(NetworkCards, TheDnsHintNamesBothResolvers)
{
    const NetworkTargets targets { QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8") };
    EXPECT_EQ(diagnosisHintText(DiagnosisHint::dnsBroken, targets, en),
        QStringLiteral("The connection works but name resolution is broken — change DNS to 1.1.1.1 or 8.8.8.8"));
    EXPECT_TRUE(diagnosisHintText(DiagnosisHint::dnsBroken, targets, ar).endsWith(QStringLiteral("1.1.1.1 أو 8.8.8.8")));
}

} // namespace
} // namespace brenvik
