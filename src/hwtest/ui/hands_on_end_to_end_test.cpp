// The hands-on tests on the simulated machines, with the real quick scan,
// history and PowerShell daemon: a verdict recorded through a test's footer
// reaches the saved scan, resetting the results on the hub takes it out again,
// and the display test sets the panel's brightness and back.
#include "base/json.h"
#include "data/database_test_support.h"
#include "data/history_store.h"
#include "hwtest/brightness_service.h"
#include "hwtest/ui/hwtest_ui_test_support.h"
#include "hwtest/ui/test_result_footer.h"
#include "hwtest/ui/tests_hub_page.h"
#include "scan/quick_scan_notifier.h"
#include "system/powershell_daemon.h"
#include "system/system_query_service.h"
#include "system/system_test_support.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::await;
using testing::TestScreen;

// What the stored session says of the hands-on tests and the grade.
struct StoredScan {
    Json peripheralsPassed;
    Json peripheralsFailed;
    std::optional<std::int64_t> score;
    QString grade;
    Json summaryScore;

    bool operator==(const StoredScan&) const = default;
};

class HandsOnEndToEndTest : public testing::SimulatedHostTest {
protected:
    void startOn(const QString& machine)
    {
        copyProfile(machine);
        m_screen = std::make_unique<TestScreen>(TestScreen::Brightness::fromContainer);
        AppContainer& container = m_screen->container;
        container.overrideInstance(powerShellDaemonHolder, std::make_unique<PowerShellDaemon>(host()));
        container.overrideWith(systemQueryServiceHolder, [](AppContainer& c) {
            return std::make_unique<SystemQueryService>(c.read(powerShellDaemonHolder), testing::binDir());
        });
        const QString folder = m_database.path();
        container.overrideWith(
            appDatabaseHolder, [folder](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(folder)); });
    }

    void TearDown() override
    {
        if (m_screen) {
            if (m_screen->container.exists(quickScanHolder)) {
                await(m_screen->container.read(quickScanHolder).finishSaving(std::chrono::seconds(30)));
            }
            await(m_screen->container.read(powerShellDaemonHolder).dispose());
            m_screen.reset();
        }
        SimulatedHostTest::TearDown();
    }

    // The brightness commands the machine was asked, in order: "read" or the level set.
    QStringList brightnessCommands() const
    {
        QStringList asked;
        for (const Json& request : recordedRequests("command")) {
            const QString command = QString::fromStdString(request.value("command", ""));
            if (command == testing::kExpectedReadBrightness) {
                asked << u"read"_s;
            }
            for (int level = 0; level <= 100; ++level) {
                if (command == testing::expectedSetBrightness(QByteArray::number(level).constData())) {
                    asked << QString::number(level);
                }
            }
        }
        return asked;
    }

    void waitForBrightnessCommands(qsizetype count) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return brightnessCommands().size() >= count; }, 30000))
            << brightnessCommands().join(u' ').toStdString();
    }

    BrightnessService& brightness() { return m_screen->container.read(brightnessServiceHolder); }

    // Scans the machine and waits until the scan is in history.
    QString scanAndSave()
    {
        QuickScanNotifier& scan = m_screen->container.read(quickScanHolder);
        await(scan.ensureScanned());
        EXPECT_TRUE(scan.state().hasData());
        EXPECT_TRUE(QTest::qWaitFor([&scan] { return scan.savedSessionId().has_value(); }, 30000));
        return scan.savedSessionId().value_or(QString());
    }

    StoredScan stored(const QString& sessionId)
    {
        const std::optional<ScanSession> row = await(findSessionById(m_screen->container.read(appDatabaseHolder), sessionId));
        EXPECT_TRUE(row.has_value());
        if (!row) {
            return {};
        }
        const Json summary = Json::parse(row->summaryJson);
        return { summary.value("peripheralsPassed", Json()), summary.value("peripheralsFailed", Json()), row->overallScore,
            row->overallGrade, summary.value("score", Json()) };
    }

    // Waits until the stored session satisfies `condition`.
    StoredScan waitForStored(const QString& sessionId, const std::function<bool(const StoredScan&)>& condition)
    {
        StoredScan last;
        EXPECT_TRUE(QTest::qWaitFor([&] { return condition(last = stored(sessionId)); }, 30000));
        return last;
    }

    testing::DatabaseFolder m_database;
    std::unique_ptr<TestScreen> m_screen;
};

TEST_F(HandsOnEndToEndTest, AVerdictFromTheFooterRewritesTheSavedScanAndTheHubsResetTakesItOut)
{
    startOn(u"healthy-laptop"_s);
    const QString sessionId = scanAndSave();
    ASSERT_FALSE(sessionId.isEmpty());
    const StoredScan before = stored(sessionId);
    EXPECT_EQ(before.peripheralsFailed, Json()) << "no hands-on test judged yet";
    ASSERT_TRUE(before.score.has_value());
    EXPECT_EQ(before.summaryScore, Json(*before.score));

    // The display test, recorded as faulty through its footer.
    const QPointer<InteractiveTestFrame> display = m_screen->openTest(InteractiveTestId::display);
    TestResultFooter* footer = display->footer();
    footer->hasProblemButton()->click();
    footer->noteField()->setText(u"two stuck pixels"_s);
    footer->moreButton()->click();
    footer->recordProblemButton()->click();
    ASSERT_TRUE(TestScreen::waitUntilGone(display));

    const StoredScan judged = waitForStored(sessionId, [](const StoredScan& scan) { return scan.peripheralsFailed == Json(1); });
    EXPECT_EQ(judged.peripheralsPassed, Json(0));
    ASSERT_TRUE(judged.score.has_value());
    EXPECT_LT(*judged.score, *before.score) << "a faulty hands-on test weighs on the score";
    EXPECT_EQ(judged.summaryScore, Json(*judged.score)) << "column and summary agree";

    // "Reset results" on the hub: the scan reads as it did before any verdict.
    auto* hub = new TestsHubPage(m_screen->container, &m_screen->window);
    m_screen->window.layout()->addWidget(hub);
    hub->show();
    hub->resetButton()->click();
    const StoredScan reset = waitForStored(sessionId, [](const StoredScan& scan) { return scan.peripheralsFailed.is_null(); });
    EXPECT_EQ(reset, before);
}

TEST_F(HandsOnEndToEndTest, TheDisplayTestLightsThePanelFullyAndSetsItBack)
{
    startOn(u"healthy-laptop"_s);
    const QPointer<InteractiveTestFrame> display = m_screen->openTest(InteractiveTestId::display);
    waitForBrightnessCommands(2);
    EXPECT_EQ(await(brightness().readBrightness()), 100);
    display->backButton()->click();
    ASSERT_TRUE(TestScreen::waitUntilGone(display));
    waitForBrightnessCommands(4);
    EXPECT_EQ(brightnessCommands(), (QStringList { u"read"_s, u"100"_s, u"read"_s, u"40"_s }));
    EXPECT_EQ(await(brightness().readBrightness()), 40);
}

TEST_F(HandsOnEndToEndTest, LeftAtOnceTheDisplayTestStillSetsThePanelBackAfterTheBoost)
{
    startOn(u"healthy-laptop"_s);
    const QPointer<InteractiveTestFrame> display = m_screen->openTest(InteractiveTestId::display);
    display->footer()->worksFineButton()->click();
    ASSERT_TRUE(TestScreen::waitUntilGone(display));
    waitForBrightnessCommands(3);
    EXPECT_EQ(brightnessCommands(), (QStringList { u"read"_s, u"100"_s, u"40"_s }));
    EXPECT_EQ(await(brightness().readBrightness()), 40);
}

TEST_F(HandsOnEndToEndTest, OnTheDesktopNothingIsSetBack)
{
    startOn(u"desktop-no-battery"_s);
    const QPointer<InteractiveTestFrame> display = m_screen->openTest(InteractiveTestId::display);
    display->backButton()->click();
    ASSERT_TRUE(TestScreen::waitUntilGone(display));
    waitForBrightnessCommands(2);
    // Two reads queued behind the boost: a set back, had there been one, would
    // have been asked before the second one is answered.
    EXPECT_EQ(await(brightness().readBrightness()), std::nullopt);
    EXPECT_EQ(await(brightness().readBrightness()), std::nullopt);
    EXPECT_EQ(brightnessCommands(), (QStringList { u"read"_s, u"100"_s, u"read"_s, u"read"_s }));
}

} // namespace
} // namespace brenvik
