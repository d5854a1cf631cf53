#include "data/database_test_support.h"
#include "data/history_holders.h"
#include "data/history_store.h"
#include "scan/quick_scan_notifier.h"
#include "scan/quick_scan_service.h"
#include "scan/scan_summary.h"
#include "scan/scan_test_support.h"
#include "system/probe_errors.h"
#include "testing/test_support.h"

#include <QCoro/QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <variant>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::DatabaseFolder;

DeviceSnapshot healthyLaptop()
{
    return testing::fixtureSnapshot(QStringLiteral("healthy_laptop"));
}

class QuickScanNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container.overrideInstance(quickScanUseCaseHolder, std::make_unique<QuickScan>([this] { return scans.run(); }));
        const QString path = folder.path();
        container.overrideWith(
            appDatabaseHolder, [path](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(path)); });
    }

    std::vector<ScanSession> sessions()
    {
        return await(
            selectRows<ScanSession>(container.read(appDatabaseHolder), "SELECT * FROM scan_sessions ORDER BY rowid", {}));
    }
    std::vector<Device> devices()
    {
        return await(selectRows<Device>(container.read(appDatabaseHolder), "SELECT * FROM devices", {}));
    }

    // Waits for the background save of the last scan.
    void waitForSave(QuickScanNotifier& notifier, const std::optional<QString>& previous = std::nullopt)
    {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return notifier.savedSessionId().has_value() && notifier.savedSessionId() != previous; }));
    }

    // Waits until the stored session shows the tally in its summary.
    void waitForStoredTally(const QString& sessionId, const InteractiveTestTally& tally)
    {
        const auto stored = [&] {
            const std::optional<ScanSession> row = await(findSessionById(container.read(appDatabaseHolder), sessionId));
            const Json summary = Json::parse(row->summaryJson);
            return summary.at("peripheralsPassed") == tally.passed && summary.at("peripheralsFailed") == tally.failed;
        };
        EXPECT_TRUE(QTest::qWaitFor(stored)) << "passed " << tally.passed << ", failed " << tally.failed;
    }

    testing::FakeScans scans;
    DatabaseFolder folder;
    AppContainer container;
};

TEST_F(QuickScanNotifierTest, EveryScanIsShownAndSavedInTheBackground)
{
    QuickScanNotifier& notifier = container.read(quickScanHolder);
    ASSERT_TRUE(notifier.state().hasData());
    EXPECT_EQ(notifier.state().value(), std::nullopt);
    const HolderWatch watchingHistory = container.read(deviceHistoryHolder).watch();

    const DeviceSnapshot snapshot = healthyLaptop();
    scans.answers = { snapshot, snapshot };
    QCoro::Task<void> running = notifier.ensureScanned();
    EXPECT_TRUE(notifier.state().isLoading());
    await(std::move(running));
    ASSERT_TRUE(notifier.state().hasData());
    EXPECT_EQ(notifier.state().value(), snapshot);
    waitForSave(notifier);
    const QString first = *notifier.savedSessionId();
    // The history list, watched all along, learns of the new machine.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto& state = container.read(deviceHistoryHolder).state();
        return state.hasData() && state.value().size() == 1;
    }));

    // Rescan while a snapshot is held: a second session of the same machine.
    await(notifier.ensureScanned());
    waitForSave(notifier, first);
    EXPECT_EQ(scans.started, 2);
    EXPECT_EQ(devices().size(), 1u);
    const std::vector<ScanSession> saved = sessions();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, first);
    EXPECT_EQ(saved[1].id, *notifier.savedSessionId());
}

TEST_F(QuickScanNotifierTest, AScanAlreadyRunningIsNotStartedAgain)
{
    QuickScanNotifier& notifier = container.read(quickScanHolder);
    scans.answers = { healthyLaptop() };
    QCoro::Task<void> first = notifier.ensureScanned();
    QCoro::Task<void> second = notifier.ensureScanned();
    await(std::move(second));
    EXPECT_TRUE(notifier.state().isLoading());
    await(std::move(first));
    EXPECT_EQ(scans.started, 1);
    EXPECT_TRUE(notifier.state().hasData());
    waitForSave(notifier);
}

TEST_F(QuickScanNotifierTest, AFailedScanShowsItsFailureNotTheEarlierSnapshot)
{
    QuickScanNotifier& notifier = container.read(quickScanHolder);
    scans.answers = { healthyLaptop(), std::make_exception_ptr(PowerShellException("Access is denied.")), healthyLaptop() };
    await(notifier.ensureScanned());
    waitForSave(notifier);
    const QString saved = *notifier.savedSessionId();

    await(notifier.ensureScanned());
    ASSERT_TRUE(notifier.state().hasError());
    try {
        std::rethrow_exception(notifier.state().error());
    } catch (const Failure& failure) {
        EXPECT_EQ(failure, Failure(FailureReason::needsAdmin, QStringLiteral("quick_scan")));
    }
    // Nothing was saved for it; the saved session is still the last good scan's.
    EXPECT_EQ(notifier.savedSessionId(), saved);
    EXPECT_EQ(sessions().size(), 1u);

    // Retry.
    await(notifier.ensureScanned());
    EXPECT_TRUE(notifier.state().hasData());
    waitForSave(notifier, saved);
}

TEST_F(QuickScanNotifierTest, HandsOnResultsRewriteTheSavedSession)
{
    QuickScanNotifier& notifier = container.read(quickScanHolder);
    InteractiveTestResultsNotifier& results = container.read(interactiveTestResultsHolder);
    // Before any scan there is nothing to rewrite.
    recordInteractiveResult(results, InteractiveTestId::camera, 0, QString(), TestVerdict::passed);
    resetInteractiveResults(results);

    const DeviceSnapshot snapshot = healthyLaptop();
    scans.answers = { snapshot };
    await(notifier.ensureScanned());
    waitForSave(notifier);
    const QString id = *notifier.savedSessionId();
    const HolderWatch watchingSessions = container.read(deviceSessionsHolder, sessions()[0].deviceId).watch();

    recordInteractiveResult(results, InteractiveTestId::display, 4, QStringLiteral("dead pixels"), TestVerdict::failed);
    waitForStoredTally(id, { 0, 1 });
    const ScanSession row = sessions()[0];
    // The healthy laptop's 83.5 weighted points of 0.85 (see the golden test) now share the
    // weight with the hands-on tests, none of one passed: (83.5 + 0) / 1.0 = 83.5, so 84 and "B+".
    EXPECT_EQ(row.overallScore, 84);
    EXPECT_EQ(row.overallGrade, QStringLiteral("B+"));
    Json expected = Json::parse(testing::goldenSummary(QStringLiteral("healthy_laptop")));
    expected["peripheralsPassed"] = 0;
    expected["peripheralsFailed"] = 1;
    expected["score"] = 84;
    expected["gradeLabel"] = "B+";
    EXPECT_EQ(row.summaryJson, expected.dump());
    // The open session list follows.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto& state = container.read(deviceSessionsHolder, row.deviceId).state();
        return state.hasData() && state.value().size() == 1 && state.value()[0].summaryJson == row.summaryJson;
    }));
}

TEST_F(QuickScanNotifierTest, AResultRecordedWhileSavingIsAppliedAfterTheSave)
{
    QuickScanNotifier& notifier = container.read(quickScanHolder);
    InteractiveTestResultsNotifier& results = container.read(interactiveTestResultsHolder);
    scans.answers = { healthyLaptop() };
    await(notifier.ensureScanned());
    recordInteractiveResult(results, InteractiveTestId::keyboard, 0, QString(), TestVerdict::passed);
    waitForSave(notifier);
    waitForStoredTally(*notifier.savedSessionId(), { 1, 0 });
}

TEST_F(QuickScanNotifierTest, AMachineWithoutIdentityIsShownButNeverSaved)
{
    DeviceSnapshot snapshot = healthyLaptop();
    snapshot.system.biosSerial = QStringLiteral("Default string");
    snapshot.system.boardSerial = QStringLiteral("To Be Filled By O.E.M.");
    snapshot.storage.disks[0].serialNumber = QString();
    scans.answers = { snapshot };
    QuickScanNotifier& notifier = container.read(quickScanHolder);
    await(notifier.ensureScanned());
    EXPECT_EQ(notifier.state().value(), snapshot);
    // The save finds no identity and writes nothing; a later result changes nothing either.
    QTest::qWait(200);
    recordInteractiveResult(
        container.read(interactiveTestResultsHolder), InteractiveTestId::ports, 0, QString(), TestVerdict::failed);
    QTest::qWait(200);
    EXPECT_EQ(notifier.savedSessionId(), std::nullopt);
    EXPECT_TRUE(devices().empty());
    EXPECT_TRUE(sessions().empty());
}

TEST_F(QuickScanNotifierTest, ASaveOutlivingItsNotifierStillCompletes)
{
    scans.answers = { healthyLaptop() };
    {
        QuickScanNotifier notifier(container);
        await(notifier.ensureScanned());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessions().size() == 1; }));
}

TEST_F(QuickScanNotifierTest, ClosingWaitsForTheSaveOfTheLastScan)
{
    QuickScanNotifier& notifier = container.read(quickScanHolder);
    EXPECT_TRUE(await(notifier.finishSaving(0ms))) << "nothing to wait for";

    scans.answers = { healthyLaptop() };
    await(notifier.ensureScanned());
    // The save has only just begun: a zero wait gives up on it, a real one
    // returns once it is stored.
    EXPECT_FALSE(await(notifier.finishSaving(0ms)));
    EXPECT_TRUE(await(notifier.finishSaving(10s)));
    EXPECT_TRUE(notifier.savedSessionId().has_value());
    EXPECT_EQ(sessions().size(), 1u);
}

} // namespace
} // namespace brenvik
