#include "base/app_localizations.h"
#include "network/internet_reachability.h"
#include "network/network_test_support.h"
#include "network/ui/network_test_view.h"
#include "network/ui/network_ui_test_support.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/progress_spinner.h"
#include "ui_kit/ui/pull_to_refresh.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/value_tile.h"

#include <QHostAddress>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::textsOf;
using testing::tilesOf;

// "title | subtitle | chip" for each adapter row.
QStringList adapterLines(const NetworkTestView& view)
{
    QStringList lines;
    for (const AdapterRow* row : view.adapterRows()) {
        lines << row->titleText() + u" | "_s + row->subtitleText() + u" | "_s + row->chip()->label()
                + (row->wireless() ? u" | wireless"_s : QString());
    }
    return lines;
}

class NetworkTestViewTest : public testing::NetworkHostTest {
protected:
    void SetUp() override
    {
        testing::NetworkHostTest::SetUp();
        m_window.setProperty(kWindowLocaleProperty, u"en"_s);
        m_window.resize(1280, 820);
        ASSERT_TRUE(m_resolver.listen(QHostAddress(u"127.0.0.1"_s), 0));
        const quint16 port = m_resolver.serverPort();
        // The first resolver has no listener and refuses; the second is m_resolver.
        m_container.overrideWith(networkTargetsHolder, [](AppContainer&) {
            return std::make_unique<ValueHolder<NetworkTargets>>(NetworkTargets { u"127.0.0.1"_s, u"127.0.0.2"_s });
        });
        m_container.overrideWith(internetReachabilityHolder,
            [port](AppContainer& c) { return std::make_unique<InternetReachabilityNotifier>(c, port); });
    }

    NetworkTestView* show()
    {
        auto* view = new NetworkTestView(m_container, &m_window);
        view->resize(m_window.size());
        m_window.show();
        view->show();
        return view;
    }

    NetworkTestView* shownWith(const QByteArray& snapshotReply)
    {
        answerProbe(u"network_snapshot.json"_s, snapshotReply);
        NetworkTestView* view = show();
        waitForSnapshot();
        return view;
    }

    QTcpServer m_resolver;
    QWidget m_window;
};

TEST_F(NetworkTestViewTest, ProfilesShowTheirAdaptersIpSettingsAndWifi)
{
    struct Case {
        const char* machine;
        QStringList headings;
        QStringList adapters;
        QStringList ipTiles;
        QStringList wifiTexts;
    };
    const Case cases[] = {
        { "healthy-laptop",
            { u"Adapters"_s, u"IP settings"_s, u"Wi-Fi"_s, u"Internet connection test"_s },
            { u"Wi-Fi | 3C-21-9C-0E-42-8D · 866.7 Mbps | Connected | wireless"_s,
                u"Ethernet | 8C-8C-AA-51-3E-07 · 0 bps | Not connected"_s,
                u"vEthernet (Default Switch) | 00-15-5D-A4-7C-21 · 10 Gbps | Connected"_s },
            { u"IPv4 address: 172.27.112.1"_s, u"Gateway: -"_s, u"DNS: -"_s, u"IPv4 address: 192.168.1.34"_s,
                u"Gateway: 192.168.1.1"_s, u"DNS: 192.168.1.1"_s },
            { u"Omar-Home"_s } },
        { "worn-laptop",
            { u"Adapters"_s, u"IP settings"_s, u"Wi-Fi"_s, u"Internet connection test"_s },
            { u"Wi-Fi | A4-34-D9-5B-11-C2 · 58.5 Mbps | Connected | wireless"_s,
                u"Ethernet | 10-E7-C6-2F-8A-44 · 0 bps | Not connected"_s,
                u"Bluetooth Network Connection | A4-34-D9-5B-11-C6 · 3 Mbps | Not connected"_s },
            { u"IPv4 address: 10.20.4.117"_s, u"Gateway: 10.20.0.1"_s, u"DNS: 10.20.0.1"_s },
            { u"Not connected to any network"_s } },
        { "desktop-no-battery",
            { u"Adapters"_s, u"IP settings"_s, u"Internet connection test"_s },
            { u"Ethernet | D8-9E-F3-7A-20-5B · 1 Gbps | Connected"_s,
                u"Ethernet 2 | 00-E0-4C-68-12-9A · 0 bps | Not connected"_s },
            { u"IPv4 address: 192.168.10.50"_s, u"Gateway: 192.168.10.1"_s, u"DNS: 192.168.10.1"_s },
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        answerLike(QString::fromLatin1(c.machine));
        std::unique_ptr<NetworkTestView> view(show());
        waitForSnapshot();
        ASSERT_EQ(view->body(), NetworkTestView::Body::data);
        EXPECT_EQ(view->headings(), c.headings);
        EXPECT_EQ(adapterLines(*view), c.adapters);
        QStringList ipTiles;
        for (const QWidget* card : view->list()->content()->findChildren<DetailCard*>()) {
            if (qobject_cast<const WifiDetailsCard*>(card) == nullptr && qobject_cast<const InternetTestCard*>(card) == nullptr) {
                ipTiles << tilesOf(*card);
            }
        }
        EXPECT_EQ(ipTiles, c.ipTiles);
        const auto* wifi = view->list()->content()->findChild<WifiDetailsCard*>();
        ASSERT_EQ(wifi != nullptr, !c.wifiTexts.isEmpty());
        for (const QString& text : c.wifiTexts) {
            EXPECT_TRUE(textsOf(*wifi).contains(text)) << text.toStdString();
        }
        ASSERT_NE(view->internetCard(), nullptr);
        EXPECT_EQ(view->internetCard()->statusText(), u"Not tested yet"_s);
    }
}

TEST_F(NetworkTestViewTest, WifiCardShowsSignalAndTheTilesThatHaveValues)
{
    struct Case {
        const char* name;
        QByteArray wifi;
        QStringList texts;
        std::optional<QString> chip;
        QStringList tiles;
    };
    const Case cases[] = {
        { "connected, weak signal",
            R"({"ssid": "Shop", "signalPercent": 64, "radioType": "802.11ac", "channel": "", "receiveRateMbps": "130", "transmitRateMbps": ""})",
            { u"Shop"_s }, u"Signal 64%"_s, { u"Radio type: 802.11ac"_s, u"Receive rate: 130 Mbps"_s } },
        { "no name but a signal",
            R"({"ssid": "", "signalPercent": 80, "rawText": "ignored"})",
            { u"Not connected to any network"_s }, u"Signal 80%"_s, {} },
        { "neither name nor signal",
            R"({"ssid": "", "rawText": "    SSID                   : Café\n    Signal : 70%"})",
            { u"Could not parse the Wi-Fi details automatically (it can vary with the Windows display language) — raw output below:"_s,
                u"SSID                   : Café\n    Signal : 70%"_s },
            std::nullopt, {} },
        { "nothing at all", R"({"ssid": ""})",
            { u"Could not parse the Wi-Fi details automatically (it can vary with the Windows display language) — raw output below:"_s,
                u"No output"_s },
            std::nullopt, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray reply = R"({"adapters": [], "ipConfig": [], "hasWifiInterface": true, "wifi": )" + c.wifi + "}";
        std::unique_ptr<NetworkTestView> view(shownWith(reply));
        const auto* wifi = view->list()->content()->findChild<WifiDetailsCard*>();
        ASSERT_NE(wifi, nullptr);
        for (const QString& text : c.texts) {
            EXPECT_TRUE(textsOf(*wifi).contains(text)) << text.toStdString();
        }
        const auto* chip = wifi->findChild<StatusChip*>();
        ASSERT_EQ(chip != nullptr, c.chip.has_value());
        if (chip != nullptr) {
            EXPECT_EQ(chip->label(), *c.chip);
        }
        EXPECT_EQ(tilesOf(*wifi), c.tiles);
    }
}

TEST_F(NetworkTestViewTest, EmptyListsAndNamelessAdaptersHaveTheirOwnLines)
{
    std::unique_ptr<NetworkTestView> view(shownWith(R"({
        "adapters": [
            {"Name": "", "InterfaceDescription": "Realtek USB GbE", "Status": "Disabled", "MacAddress": "", "LinkSpeed": ""},
            {"Name": "Wi-Fi 2", "InterfaceDescription": "TP-Link Wireless USB Adapter", "Status": "Not Present"}
        ],
        "ipConfig": [], "hasWifiInterface": true})"));
    EXPECT_EQ(adapterLines(*view), (QStringList { u"Realtek USB GbE |  | Disabled"_s, u"Wi-Fi 2 |  | Unknown | wireless"_s }));
    EXPECT_EQ(view->adapterRows().at(0)->chip()->color(), QColor(0xF5, 0x9E, 0x0B));
    EXPECT_TRUE(textsOf(*view->list()).contains(u"No interface is connected to a network right now"_s));
    EXPECT_EQ(view->headings(), (QStringList { u"Adapters"_s, u"IP settings"_s, u"Internet connection test"_s }))
        << "a wireless interface without details has no Wi-Fi section";

    // The holder reads again only once nothing watches it.
    view.reset();
    view.reset(shownWith(R"({"adapters": [], "ipConfig": [], "hasWifiInterface": false})"));
    const QStringList texts = textsOf(*view->list());
    EXPECT_TRUE(texts.contains(u"No network adapters found"_s));
    EXPECT_TRUE(texts.contains(u"No interface is connected to a network right now"_s));
}

TEST_F(NetworkTestViewTest, FailedSnapshotShowsTheFailureWithRetryAndNoInternetCard)
{
    NetworkTestView* view = shownWith(R"([{"adapters": []}])");
    ASSERT_EQ(view->body(), NetworkTestView::Body::error);
    EXPECT_EQ(view->internetCard(), nullptr);
    auto* banner = view->errorView()->findChild<MessageBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->retryButton(), nullptr);

    answerLike(u"desktop-no-battery"_s);
    banner->retryButton()->click();
    waitForSnapshot();
    ASSERT_EQ(view->body(), NetworkTestView::Body::data);
    EXPECT_EQ(view->adapterRows().size(), 2);
}

TEST_F(NetworkTestViewTest, LoadingShowsTheCheckingText)
{
    answerLike(u"healthy-laptop"_s);
    NetworkTestView* view = show();
    ASSERT_EQ(view->body(), NetworkTestView::Body::loading);
    EXPECT_EQ(view->loadingView()->message(), u"Checking the connection…"_s);
    waitForSnapshot();
    EXPECT_EQ(view->body(), NetworkTestView::Body::data);
}

TEST_F(NetworkTestViewTest, RescanAndPullKeepTheListsUntilTheNewSnapshotArrives)
{
    answerLike(u"healthy-laptop"_s);
    NetworkTestView* view = show();
    waitForSnapshot();
    EXPECT_FALSE(view->refreshIndicator()->isVisible());
    ASSERT_EQ(view->adapterRows().size(), 3);

    answerLike(u"desktop-no-battery"_s);
    view->rescanButton()->click();
    EXPECT_TRUE(view->refreshIndicator()->isVisible());
    EXPECT_EQ(view->adapterRows().size(), 3) << "the old lists stay while the new snapshot is taken";
    waitForSnapshot();
    EXPECT_FALSE(view->refreshIndicator()->isVisible());
    EXPECT_EQ(view->adapterRows().size(), 2);

    answerLike(u"worn-laptop"_s);
    auto* pull = view->list()->findChild<PullToRefresh*>();
    ASSERT_NE(pull, nullptr);
    emit pull->refreshRequested();
    EXPECT_TRUE(view->refreshIndicator()->isVisible());
    waitForSnapshot();
    EXPECT_EQ(adapterLines(*view).value(2), u"Bluetooth Network Connection | A4-34-D9-5B-11-C6 · 3 Mbps | Not connected"_s);
}

TEST_F(NetworkTestViewTest, InternetTestRunsOnceAtATimeAndItsResultOutlivesTheView)
{
    answerLike(u"desktop-no-battery"_s);
    std::unique_ptr<NetworkTestView> view(show());
    waitForSnapshot();
    QPushButton* test = view->internetCard()->testButton();
    test->click();
    EXPECT_EQ(view->internetCard()->statusText(), u"Testing..."_s);
    EXPECT_FALSE(view->internetCard()->testButton()->isEnabled());
    auto& reachability = m_container.read(internetReachabilityHolder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reachability.state().verdict != ConnectivityVerdict::testing; }, 30000));
    ASSERT_EQ(reachability.state().verdict, ConnectivityVerdict::online) << "the second resolver accepts";
    const QString connected = u"Connected — "_s + QString::number(*reachability.state().latencyMs) + u" ms"_s;
    EXPECT_EQ(view->internetCard()->statusText(), connected);
    EXPECT_TRUE(view->internetCard()->testButton()->isEnabled());

    view.reset();
    view.reset(show());
    waitForSnapshot();
    EXPECT_EQ(view->internetCard()->statusText(), connected) << "reopening the test shows the last result";

    m_resolver.close();
    view->internetCard()->testButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reachability.state().verdict != ConnectivityVerdict::testing; }, 30000));
    EXPECT_EQ(view->internetCard()->statusText(), u"No internet access"_s);
}

} // namespace
} // namespace brenvik
