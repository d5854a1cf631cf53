#include "base/app_localizations.h"
#include "base/app_router.h"
#include "network/network_test_support.h"
#include "network/ui/connectivity_ladder_card.h"
#include "network/ui/current_connection_card.h"
#include "network/ui/network_diagnosis_card.h"
#include "network/ui/network_diagnostics_page.h"
#include "network/ui/network_ui_test_support.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/value_tile.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::textsOf;
using testing::tilesOf;

// A card of another network tool, named so the test can find its place.
QWidget* namedCard(const QString& name)
{
    auto* card = new QWidget;
    card->setObjectName(name);
    return card;
}

class NetworkPageTest : public testing::NetworkHostTest {
protected:
    void SetUp() override
    {
        testing::NetworkHostTest::SetUp();
        m_window.setProperty(kWindowLocaleProperty, u"en"_s);
        m_window.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&m_router));
        m_window.resize(1280, 820);
    }

    NetworkDiagnosticsPage* show(NetworkPageSlots cardSlots = {})
    {
        auto* page = new NetworkDiagnosticsPage(m_container, std::move(cardSlots), &m_window);
        page->resize(m_window.size());
        m_window.show();
        page->show();
        return page;
    }

    // Slots that say which snapshot each card was made for.
    NetworkPageSlots namedSlots()
    {
        NetworkPageSlots cardSlots;
        const auto factory = [this](const QString& name) {
            return [this, name](AppContainer& container, const NetworkSnapshot& snapshot) {
                EXPECT_EQ(&container, &m_container);
                m_madeFor << name + u" for "_s + QString::number(snapshot.adapters.size());
                return namedCard(name);
            };
        };
        cardSlots.speedNow = factory(u"speedNow"_s);
        cardSlots.speedTest = factory(u"speedTest"_s);
        cardSlots.wifi = factory(u"wifi"_s);
        return cardSlots;
    }

    void waitForLadder(LadderPhase phase)
    {
        ASSERT_TRUE(QTest::qWaitFor([this, phase] { return ladder().state().phase == phase; }, 30000));
    }

    QStringList m_madeFor;
    AppRouter m_router;
    QWidget m_window;
};

QStringList kindsOf(const QList<QWidget*>& cards)
{
    QStringList kinds;
    for (const QWidget* card : cards) {
        kinds << (!card->objectName().isEmpty()                     ? card->objectName()
                : qobject_cast<const NetworkDiagnosisCard*>(card)   ? u"diagnosis"_s
                : qobject_cast<const ConnectivityLadderCard*>(card) ? u"ladder"_s
                : qobject_cast<const CurrentConnectionCard*>(card)  ? u"connection"_s
                                                                    : u"?"_s);
    }
    return kinds;
}

TEST_F(NetworkPageTest, ShowsTheCardsInTheirOrderWithTheOtherToolsInTheirPlaces)
{
    answerLike(u"healthy-laptop"_s);
    NetworkDiagnosticsPage* page = show(namedSlots());
    EXPECT_EQ(page->body(), NetworkDiagnosticsPage::Body::loading);
    EXPECT_EQ(page->findChild<LoadingView*>()->message(), u"Diagnosing the network…"_s);
    EXPECT_FALSE(page->rescanButton()->isEnabled());
    waitForSnapshot();
    ASSERT_EQ(page->body(), NetworkDiagnosticsPage::Body::data);
    EXPECT_TRUE(page->rescanButton()->isEnabled());
    EXPECT_EQ(kindsOf(page->cards()),
        (QStringList { u"diagnosis"_s, u"ladder"_s, u"speedNow"_s, u"speedTest"_s, u"connection"_s, u"wifi"_s }));
    EXPECT_EQ(m_madeFor, (QStringList { u"speedNow for 3"_s, u"speedTest for 3"_s, u"wifi for 3"_s }));

    const QStringList texts = textsOf(*page);
    EXPECT_TRUE(texts.contains(u"Diagnosis: The check is not complete yet"_s)) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(u"Not run yet."_s));
    EXPECT_EQ(page->diagnosisCard()->findChild<StatusChip*>()->label(), u"2/6"_s);
    const QStringList tiles = tilesOf(*page->cards()[4]);
    EXPECT_EQ(tiles,
        (QStringList { u"Network: Omar-Home"_s, u"IP address: 192.168.1.34"_s, u"Gateway: 192.168.1.1"_s, u"Channel: 36"_s }));
    EXPECT_EQ(page->cards()[4]->findChild<StatusChip*>()->label(), u"Signal 92%"_s);
    EXPECT_EQ(page->cards()[4]->findChild<SignalBar*>()->fraction(), 0.92);

    // Without the other tools' cards only the page's own stand there.
    delete page;
    page = show();
    waitForSnapshot();
    EXPECT_EQ(kindsOf(page->cards()), (QStringList { u"diagnosis"_s, u"ladder"_s, u"connection"_s }));
}

TEST_F(NetworkPageTest, AWiredDesktopHasNoWifiSection)
{
    answerLike(u"desktop-no-battery"_s);
    NetworkDiagnosticsPage* page = show(namedSlots());
    waitForSnapshot();
    EXPECT_EQ(
        kindsOf(page->cards()), (QStringList { u"diagnosis"_s, u"ladder"_s, u"speedNow"_s, u"speedTest"_s, u"connection"_s }));
    EXPECT_FALSE(m_madeFor.contains(u"wifi for 2"_s));
    const QStringList tiles = tilesOf(*page->cards().back());
    EXPECT_EQ(tiles, (QStringList { u"Network: Wired"_s, u"IP address: 192.168.10.50"_s, u"Gateway: 192.168.10.1"_s }));
    EXPECT_EQ(page->cards().back()->findChild<StatusChip*>(), nullptr) << "no signal on a cable";
}

TEST_F(NetworkPageTest, AWifiLinkWithLocationAccessOff)
{
    answerLike(u"worn-laptop"_s);
    NetworkDiagnosticsPage* page = show();
    waitForSnapshot();
    const QWidget& connection = *page->cards().back();
    EXPECT_TRUE(tilesOf(connection).contains(u"Network: Unavailable"_s));
    const QStringList texts = textsOf(connection);
    const EnglishLocalizations en;
    EXPECT_TRUE(texts.contains(en.connectionLocationOff()));
    EXPECT_TRUE(texts.contains(en.connectionWeakSignal()));
    EXPECT_EQ(connection.findChild<StatusChip*>()->label(), u"Signal 35%"_s);
}

TEST_F(NetworkPageTest, RunCheckIsDisabledWhileCheckingAndTheDiagnosisFollowsTheResult)
{
    answerLike(u"worn-laptop"_s);
    NetworkDiagnosticsPage* page = show();
    waitForSnapshot();
    BusyButton* run = page->ladderCard()->runButton();
    EXPECT_EQ(run->text(), u"Run check"_s);
    EXPECT_TRUE(run->isEnabled());

    Json replies = Json::parse(machineFile(u"worn-laptop"_s, u"scripts/probes/network_ladder.replies.json"_s).toStdString());
    replies["cases"][0]["delayMs"] = 400;
    answerProbe(u"network_ladder.replies.json"_s, QByteArray::fromStdString(replies.dump()));
    run->click();
    run = page->ladderCard()->runButton();
    EXPECT_EQ(run->text(), u"Checking…"_s);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_TRUE(run->isBusy());
    run->click();
    waitForLadder(LadderPhase::done);
    EXPECT_EQ(ladderRequests().size(), 1u);

    run = page->ladderCard()->runButton();
    EXPECT_EQ(run->text(), u"Run check"_s);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(tilesOf(*page->ladderCard()),
        (QStringList { u"Router: 6.5 ms — Loss 0%"_s, u"Internet (1.1.1.1): No reply — Loss 100%"_s,
            u"DNS resolution: 41 ms — 10.20.0.1"_s, u"Website response: Failed — HTTP 302"_s }));
    const QStringList texts = textsOf(*page->diagnosisCard());
    EXPECT_TRUE(texts.contains(u"Diagnosis: No working internet"_s)) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(u"Problem at: Internet\nThe network intercepts traffic with a sign-in page (hotel/café/campus) — "
                               "open a browser, sign in, then rerun the test"_s));
    EXPECT_EQ(page->diagnosisCard()->findChild<StatusChip*>()->label(), u"3/6"_s);
    EXPECT_EQ(page->diagnosisCard()->findChild<StatusChip*>()->color(), QColor(0xDC, 0x26, 0x26));
}

TEST_F(NetworkPageTest, AFailedRunShowsItsErrorAndLeavesTheLadderStepsUntested)
{
    answerLike(u"healthy-laptop"_s);
    answerProbe(u"network_ladder.error"_s, "Test-Connection : Access is denied.");
    NetworkDiagnosticsPage* page = show();
    waitForSnapshot();
    page->ladderCard()->runButton()->click();
    waitForLadder(LadderPhase::done);
    ASSERT_TRUE(ladder().state().error.has_value());
    EXPECT_TRUE(textsOf(*page->ladderCard()).contains(*ladder().state().error));
    EXPECT_TRUE(tilesOf(*page->ladderCard()).isEmpty());
    EXPECT_EQ(textsOf(*page->diagnosisCard()).count(u"Not tested"_s), 4);
}

TEST_F(NetworkPageTest, AFailedSnapshotShowsTheClassifiedFailureWithRetry)
{
    answerProbe(u"network_snapshot.json"_s, R"([{"adapters": []}])");
    NetworkDiagnosticsPage* page = show(namedSlots());
    waitForSnapshot();
    ASSERT_EQ(page->body(), NetworkDiagnosticsPage::Body::error);
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_TRUE(m_madeFor.isEmpty());
    auto* banner = page->errorView()->findChild<MessageBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->retryButton(), nullptr);

    answerLike(u"healthy-laptop"_s);
    banner->retryButton()->click();
    EXPECT_EQ(page->body(), NetworkDiagnosticsPage::Body::error) << "the failure stays while the snapshot is taken again";
    EXPECT_FALSE(page->rescanButton()->isEnabled());
    waitForSnapshot();
    EXPECT_EQ(page->body(), NetworkDiagnosticsPage::Body::data);
}

TEST_F(NetworkPageTest, RescanDuringACheckTakesANewSnapshotAndDropsTheCheck)
{
    answerLike(u"healthy-laptop"_s);
    slowLadder(400);
    NetworkDiagnosticsPage* page = show();
    waitForSnapshot();
    page->ladderCard()->runButton()->click();
    EXPECT_EQ(ladder().state().phase, LadderPhase::running);
    page->rescanButton()->click();
    EXPECT_EQ(page->body(), NetworkDiagnosticsPage::Body::data) << "the cards stay while the snapshot is taken again";
    EXPECT_EQ(page->ladderCard()->runButton()->text(), u"Run check"_s);
    EXPECT_FALSE(page->rescanButton()->isEnabled());
    waitForSnapshot();
    EXPECT_TRUE(page->rescanButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return ladderRequests().size() == 1u; }, 30000));
    EXPECT_TRUE(textsOf(*page->ladderCard()).contains(u"Not run yet."_s));
}

TEST_F(NetworkPageTest, ArabicTexts)
{
    m_window.setProperty(kWindowLocaleProperty, u"ar"_s);
    answerLike(u"desktop-no-battery"_s);
    NetworkDiagnosticsPage* page = show();
    waitForSnapshot();
    EXPECT_EQ(page->ladderCard()->runButton()->text(), u"تشغيل الفحص"_s);
    EXPECT_TRUE(textsOf(*page->diagnosisCard()).contains(u"التشخيص: لم يكتمل الفحص بعد"_s));
    EXPECT_TRUE(tilesOf(*page->cards().back()).contains(u"الشبكة: سلكية"_s));
}

} // namespace
} // namespace brenvik
