#include "data/database_test_support.h"
#include "data/device_fingerprint.h"
#include "data/history_holders.h"
#include "data/history_store.h"
#include "testing/test_support.h"

#include <QTest>

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sqlite3.h>

namespace brenvik {
namespace {

using testing::await;
using testing::DatabaseFolder;

const QDateTime kMonday = QDateTime::fromSecsSinceEpoch(1'704'700'800); // 2024-01-08T08:00:00Z

QCoro::Task<void> addDevice(AppDatabase& db, QString id, QString fingerprint, QDateTime lastSeen, QDateTime firstSeen = kMonday)
{
    co_await insertDevice(db, DevicesCompanion::insert(id, fingerprint, firstSeen, lastSeen));
}

QCoro::Task<void> addSession(AppDatabase& db, QString id, QString deviceId, QDateTime startedAt, std::string summary = "{}")
{
    co_await insertSession(db, ScanSessionsCompanion::insert(id, deviceId, startedAt, summary));
}

QStringList sessionIds(const std::vector<ScanSession>& sessions)
{
    QStringList ids;
    for (const ScanSession& s : sessions) {
        ids << s.id;
    }
    return ids;
}

// Device id and latest session id (or "-") of each history entry, in list order.
QStringList historyOf(AppDatabase& db)
{
    QStringList entries;
    for (const DeviceHistoryEntry& e : await(latestScanPerDevice(db))) {
        entries << e.device.id + ":" + (e.latestSession ? e.latestSession->id : QStringLiteral("-"));
    }
    return entries;
}

// Calls `onStart` (on the worker thread) as each statement of the connection starts.
int traceStatement(unsigned, void* context, void* statement, void*)
{
    (*static_cast<std::function<void(const char*)>*>(context))(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

class HistoryStoreTest : public ::testing::Test {
protected:
    DatabaseFolder folder;
    std::unique_ptr<AppDatabase> database = folder.open();
    AppDatabase& db = *database;
    HistoryStore store { db };
};

TEST_F(HistoryStoreTest, HistoryListsEveryDeviceOnceByLastSeenWithItsLatestSession)
{
    await(addDevice(db, "old-visit", "fp1", kMonday.addDays(1)));
    await(addDevice(db, "recent", "fp2", kMonday.addDays(5)));
    await(addDevice(db, "never-scanned", "fp3", kMonday.addDays(3)));
    // The later scan is inserted first: the start time decides, not insertion.
    await(addSession(db, "late", "old-visit", kMonday.addDays(9)));
    await(addSession(db, "early", "old-visit", kMonday.addDays(1)));
    await(addSession(db, "only", "recent", kMonday));
    // Listed by last_seen_at, although old-visit holds the newest scan.
    EXPECT_EQ(historyOf(db), (QStringList { "recent:only", "never-scanned:-", "old-visit:late" }));
    EXPECT_EQ(await(latestSessionOfDevice(db, "old-visit"))->id, QStringLiteral("late"));
    EXPECT_EQ(await(latestSessionOfDevice(db, "never-scanned")), std::nullopt);
}

TEST_F(HistoryStoreTest, TwoLatestSessionsInTheSameSecondListTheDeviceOnce)
{
    await(addDevice(db, "d1", "fp1", kMonday));
    await(addSession(db, "earlier", "d1", kMonday.addSecs(-60)));
    await(addSession(db, "first-of-pair", "d1", kMonday.addMSecs(100)));
    await(addSession(db, "second-of-pair", "d1", kMonday.addMSecs(800)));
    EXPECT_EQ(historyOf(db), QStringList { "d1:second-of-pair" });
    EXPECT_EQ(await(latestSessionOfDevice(db, "d1"))->id, QStringLiteral("second-of-pair"));
    EXPECT_EQ(sessionIds(await(sessionsOfDevice(db, "d1"))), (QStringList { "second-of-pair", "first-of-pair", "earlier" }));
}

TEST_F(HistoryStoreTest, PreviousSessionIsTheLatestOneStrictlyBeforeInWholeSeconds)
{
    const QDateTime scanTime = kMonday.addDays(7).addMSecs(700);
    await(addDevice(db, "d1", "fp1", kMonday));
    await(addDevice(db, "d2", "fp2", kMonday));
    await(addSession(db, "first-visit", "d1", kMonday));
    await(addSession(db, "second-visit", "d1", kMonday.addDays(3)));
    await(addSession(db, "other-machine", "d2", kMonday.addDays(5)));
    const auto previous = [&](QDateTime before) {
        const std::optional<ScanSession> row = await(previousSessionOf(db, "d1", before));
        return row ? row->id : QStringLiteral("-");
    };
    EXPECT_EQ(previous(scanTime), "second-visit");
    EXPECT_EQ(previous(kMonday.addDays(3)), "first-visit") << "a session at the very same time is not before it";
    EXPECT_EQ(previous(kMonday), "-");
    EXPECT_EQ(await(previousSessionOf(db, "unknown", scanTime)), std::nullopt);

    // The session saved from the scan itself is stored in the scan's whole
    // second, before its time by the milliseconds: still not a previous visit.
    await(addSession(db, "this-scan", "d1", scanTime));
    EXPECT_EQ(await(findSessionById(db, "this-scan"))->startedAt, scanTime.addMSecs(-700));
    EXPECT_EQ(previous(scanTime), "second-visit");
    EXPECT_EQ(previous(scanTime.addSecs(1)), "this-scan");

    // Two earlier sessions in one second: the later inserted one.
    await(addSession(db, "pair-a", "d1", kMonday.addDays(4).addMSecs(100)));
    await(addSession(db, "pair-b", "d1", kMonday.addDays(4).addMSecs(900)));
    EXPECT_EQ(previous(scanTime), "pair-b");
}

TEST(HistoryStorePlan, PreviousSessionIsOneQueryServedByTheDeviceIndex)
{
    DatabaseFolder folder;
    std::vector<std::string> statements;
    std::function<void(const char*)> onStatement = [&](const char* sql) { statements.emplace_back(sql); };
    AppDatabase db([&]() {
        auto connection = std::make_unique<SQLite::Database>(folder.fileUtf8(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        sqlite3_trace_v2(connection->getHandle(), SQLITE_TRACE_STMT, traceStatement, &onStatement);
        return connection;
    });
    await(addDevice(db, "d1", "fp1", kMonday));
    await(addSession(db, "s1", "d1", kMonday));
    statements.clear();
    EXPECT_EQ(await(previousSessionOf(db, "d1", kMonday.addDays(1)))->id, QStringLiteral("s1"));
    ASSERT_EQ(statements.size(), 1u);

    SQLite::Database raw = folder.raw();
    SQLite::Statement plan(raw, "EXPLAIN QUERY PLAN " + statements.front());
    QStringList steps;
    while (plan.executeStep()) {
        steps << QString::fromStdString(plan.getColumn(3).getString());
    }
    EXPECT_TRUE(steps.join('\n').contains("USING INDEX idx_sessions_device_started (device_id=? AND started_at<?)"))
        << steps.join('\n').toStdString();
    EXPECT_FALSE(steps.join('\n').contains("TEMP B-TREE")) << "the index gives the order without a sort";
}

TEST_F(HistoryStoreTest, SessionRowsAreWatchedNewestFirst)
{
    await(addDevice(db, "d1", "fp1", kMonday));
    await(addDevice(db, "d2", "fp2", kMonday));
    await(addSession(db, "a", "d1", kMonday));
    auto rows = watchSessionRows(db, "d1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->state().hasData(); }, 5000));
    EXPECT_EQ(sessionIds(rows->state().value()), QStringList { "a" });
    await(addSession(db, "b", "d1", kMonday.addDays(1)));
    await(addSession(db, "other", "d2", kMonday.addDays(2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessionIds(rows->state().value()) == QStringList { "b", "a" }; }, 5000));
}

TEST_F(HistoryStoreTest, SessionUpdatesChangeOnlyTheirColumns)
{
    await(addDevice(db, "d1", "fp1", kMonday));
    ScanSessionsCompanion session = ScanSessionsCompanion::insert("s1", "d1", kMonday, "{\"score\":70}");
    session.overallScore = std::optional<std::int64_t>(70);
    session.overallGrade = QStringLiteral("C");
    session.ramTotalBytes = std::int64_t { 8 } << 30;
    await(insertSession(db, session));
    const ScanSession before = *await(findSessionById(db, "s1"));

    await(updateSessionScore(db, "s1", "", std::nullopt, "{\"score\":null}"));
    ScanSession expected = before;
    expected.overallGrade = "";
    expected.overallScore = std::nullopt;
    expected.summaryJson = "{\"score\":null}";
    EXPECT_EQ(*await(findSessionById(db, "s1")), expected);

    await(updateSessionSummary(db, "s1", "{}"));
    expected.summaryJson = "{}";
    EXPECT_EQ(*await(findSessionById(db, "s1")), expected);
    await(updateSessionSummary(db, "missing", "{}"));
    EXPECT_EQ(await(findSessionById(db, "missing")), std::nullopt);
}

TEST_F(HistoryStoreTest, MergingStatementsFindMoveAdoptAndDelete)
{
    await(addDevice(db, "keep", "fp1", kMonday, kMonday.addDays(10)));
    await(addDevice(db, "older", "fp2", kMonday, kMonday.addDays(2)));
    await(addDevice(db, "newer", "fp3", kMonday, kMonday.addDays(20)));
    for (const auto& [id, serial, maker, model] :
        { std::tuple { "keep", "SN1", "Dell", "XPS" }, { "older", "SN1", "Dell", "XPS" }, { "newer", "SN1", "Dell", "XPS" } }) {
        await(db.run([&](DatabaseConnection& c) {
            c.execute("UPDATE devices SET serial_number = ?, manufacturer = ?, model = ? WHERE id = ?",
                sqlArgs(std::string(serial), std::string(maker), std::string(model), std::string(id)));
        }));
    }
    await(addDevice(db, "case-differs", "fp4", kMonday));
    await(db.run([](DatabaseConnection& c) {
        c.execute("UPDATE devices SET serial_number = 'sn1', manufacturer = 'Dell', model = 'XPS' WHERE id = 'case-differs'");
    }));
    await(addSession(db, "s-older", "older", kMonday));
    await(addSession(db, "s-newer", "newer", kMonday));

    QStringList duplicates;
    for (const Device& d : await(findDeviceByIdentity(db, "keep", "SN1", "Dell", "XPS"))) {
        duplicates << d.id;
    }
    duplicates.sort();
    EXPECT_EQ(duplicates, (QStringList { "newer", "older" }));

    await(moveSessionsToDevice(db, "keep", duplicates));
    await(adoptEarliestFirstSeen(db, "keep", duplicates));
    await(deleteDevices(db, duplicates));
    EXPECT_EQ(sessionIds(await(sessionsOfDevice(db, "keep"))).size(), 2);
    EXPECT_EQ(await(findDeviceById(db, "keep"))->firstSeenAt, kMonday.addDays(2));
    EXPECT_EQ(await(findDeviceById(db, "older")), std::nullopt);
    EXPECT_TRUE(await(findDeviceById(db, "case-differs")).has_value());

    // A later first sighting among the others leaves the device's own.
    await(addDevice(db, "late", "fp5", kMonday, kMonday.addDays(30)));
    await(adoptEarliestFirstSeen(db, "keep", { "late" }));
    EXPECT_EQ(await(findDeviceById(db, "keep"))->firstSeenAt, kMonday.addDays(2));

    await(touchDevice(db, "keep", kMonday.addDays(40)));
    EXPECT_EQ(await(findDeviceById(db, "keep"))->lastSeenAt, kMonday.addDays(40));
}

TEST_F(HistoryStoreTest, DuplicateFingerprintIsRecognisedAsAUniqueConstraintError)
{
    await(addDevice(db, "d1", "same", kMonday));
    try {
        await(addDevice(db, "d2", "same", kMonday));
        FAIL() << "the fingerprint is UNIQUE";
    } catch (const DatabaseException& error) {
        EXPECT_EQ(error.extendedResultCode(), 2067);
        EXPECT_TRUE(isUniqueConstraintError(error));
    }
}

TEST(IsUniqueConstraintError, ByExtendedCodeOrByMessage)
{
    struct Case {
        int extendedCode;
        const char* message;
        bool expected;
    };
    const Case cases[] = {
        { 2067, "anything at all", true },
        { 0, "UNIQUE constraint failed: devices.fingerprint", true },
        { 1555, "PRIMARY KEY constraint failed: devices.id", false },
        { 1299, "NOT NULL constraint failed: devices.model", false },
        { 19, "constraint failed", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(isUniqueConstraintError(DatabaseException(c.message, c.extendedCode & 0xff, c.extendedCode)), c.expected);
    }
    EXPECT_TRUE(isUniqueConstraintError(std::runtime_error("UNIQUE constraint failed: x")));
}

// Identity parts of a machine whose board serial is real, so that its current
// and legacy fingerprints differ (only the legacy one includes the disk).
const std::optional<QString> kBios = QStringLiteral("BIOS-7");
const std::optional<QString> kBoard = QStringLiteral("BOARD-7");
const std::optional<QString> kDisk = QStringLiteral("DISK-7");
const std::optional<QString> kCpu = QStringLiteral("CPU-7");

TEST_F(HistoryStoreTest, LegacyFingerprintRowMovesToTheCurrentOne)
{
    const QString current = deviceFingerprint(kBios, kBoard, kDisk, kCpu);
    const QString legacy = legacyDeviceFingerprint(kBios, kBoard, kDisk, kCpu);
    ASSERT_NE(current, legacy);
    await(addDevice(db, "d1", legacy, kMonday.addDays(3)));
    const Device before = *await(findDeviceById(db, "d1"));

    EXPECT_EQ(await(store.migrateLegacyFingerprint(kBios, kBoard, kDisk, kCpu)), current);
    Device expected = before;
    expected.fingerprint = current;
    EXPECT_EQ(*await(findDeviceById(db, "d1")), expected);
}

TEST_F(HistoryStoreTest, LegacyMigrationLeavesRowsAloneWhenItHasNothingToDo)
{
    const QString current = deviceFingerprint(kBios, kBoard, kDisk, kCpu);
    const QString legacy = legacyDeviceFingerprint(kBios, kBoard, kDisk, kCpu);
    await(addDevice(db, "new-row", current, kMonday));
    await(addDevice(db, "old-row", legacy, kMonday));
    EXPECT_EQ(await(store.migrateLegacyFingerprint(kBios, kBoard, kDisk, kCpu)), current);
    EXPECT_EQ(await(findDeviceById(db, "old-row"))->fingerprint, legacy);

    const std::optional<QString> placeholder = QStringLiteral("To be filled by O.E.M.");
    EXPECT_EQ(await(store.migrateLegacyFingerprint(placeholder, placeholder, std::nullopt, kCpu)), QString())
        << "no usable identity";
}

struct GpuRun {
    std::optional<double> maxTempC;
    std::optional<double> maxUtilization;
};

TEST_F(HistoryStoreTest, GpuStressResultIsAddedToTheLatestSummary)
{
    const QString fingerprint = deviceFingerprint(kBios, kBoard, kDisk, kCpu);
    await(addDevice(db, "d1", fingerprint, kMonday));
    await(addSession(db, "old", "d1", kMonday.addDays(-1), R"({"score":60})"));
    await(addSession(db, "latest", "d1", kMonday, R"({"score":81,"grade":"B"})"));

    await(store.recordGpuStressResult(kBios, kBoard, kDisk, kCpu, "passed", 84.0, 99.5));
    EXPECT_EQ(await(findSessionById(db, "latest"))->summaryJson,
        R"({"score":81,"grade":"B","gpuStressVerdict":"passed","gpuStressMaxTempC":84.0,"gpuStressMaxUtilization":99.5})");
    // A later run without a temperature keeps the earlier one and replaces the verdict.
    await(store.recordGpuStressResult(kBios, kBoard, kDisk, kCpu, "overheated", std::nullopt, 100.0));
    EXPECT_EQ(await(findSessionById(db, "latest"))->summaryJson,
        R"({"score":81,"grade":"B","gpuStressVerdict":"overheated","gpuStressMaxTempC":84.0,"gpuStressMaxUtilization":100.0})");
    EXPECT_EQ(await(findSessionById(db, "old"))->summaryJson, R"({"score":60})");
}

TEST_F(HistoryStoreTest, GpuStressResultLeavesUnusableSummariesAndUnknownMachinesAlone)
{
    const QString fingerprint = deviceFingerprint(kBios, kBoard, kDisk, kCpu);
    await(addDevice(db, "d1", fingerprint, kMonday));
    for (const std::string summary : { "[1,2]", "{\"score\":", "" }) {
        SCOPED_TRACE(summary);
        await(db.run([](DatabaseConnection& c) { c.execute("DELETE FROM scan_sessions"); }));
        await(addSession(db, "s", "d1", kMonday, summary));
        await(store.recordGpuStressResult(kBios, kBoard, kDisk, kCpu, "passed", 70.0, 90.0));
        EXPECT_EQ(await(findSessionById(db, "s"))->summaryJson, summary);
    }
    // Another machine, and a machine without identity: nothing to write to, and no failure.
    EXPECT_NO_THROW(await(store.recordGpuStressResult("OTHER", "OTHER", {}, kCpu, "passed", 70.0, 90.0)));
    EXPECT_NO_THROW(await(store.recordGpuStressResult({}, {}, {}, kCpu, "passed", 70.0, 90.0)));
    EXPECT_EQ(await(findSessionById(db, "s"))->summaryJson, "");
}

// A re-scoring of a stored session, as the quick scan does it when the
// hands-on results change: read the summary, carry over the graphics stress
// keys, write the new score, all in one transaction.
QCoro::Task<void> rescore(AppDatabase& db, QString sessionId, int score)
{
    co_await db.transaction([&]() -> QCoro::Task<void> {
        const std::optional<ScanSession> stored = co_await findSessionById(db, sessionId);
        Json summary = Json::parse(stored->summaryJson);
        Json fresh = { { "score", score } };
        if (summary.contains("gpuStressVerdict")) {
            fresh["gpuStressVerdict"] = summary["gpuStressVerdict"];
        }
        co_await updateSessionScore(db, sessionId, "A", score, fresh.dump());
    });
}

TEST(HistoryStoreGpu, ReScoringDuringTheGpuWriteLosesNeitherUpdate)
{
    DatabaseFolder folder;
    std::atomic<bool> fired = false;
    QCoro::Task<void> rescoring;
    AppDatabase* databasePointer = nullptr;
    std::function<void(const char*)> onStatement = [&](const char* sql) {
        // The moment the graphics result reads the latest session, a re-scoring is issued.
        if (std::string_view(sql).find("LIMIT 1") != std::string_view::npos && !fired.exchange(true)) {
            QMetaObject::invokeMethod(
                qApp, [&] { rescoring = rescore(*databasePointer, "s1", 95); }, Qt::QueuedConnection);
        }
    };
    AppDatabase db([&]() {
        auto connection = std::make_unique<SQLite::Database>(folder.fileUtf8(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        sqlite3_trace_v2(connection->getHandle(), SQLITE_TRACE_STMT, traceStatement, &onStatement);
        return connection;
    });
    databasePointer = &db;
    await(addDevice(db, "d1", deviceFingerprint(kBios, kBoard, kDisk, kCpu), kMonday));
    await(addSession(db, "s1", "d1", kMonday, R"({"score":81})"));

    await(HistoryStore(db).recordGpuStressResult(kBios, kBoard, kDisk, kCpu, "passed", 80.0, 97.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired && rescoring.isReady(); }, 5000));
    await(std::move(rescoring));

    const ScanSession stored = *await(findSessionById(db, "s1"));
    EXPECT_EQ(stored.overallScore, 95);
    const Json summary = Json::parse(stored.summaryJson);
    EXPECT_EQ(summary["score"], 95) << stored.summaryJson;
    EXPECT_EQ(summary["gpuStressVerdict"], "passed") << stored.summaryJson;
}

TEST_F(HistoryStoreTest, HistoryHolderQueriesWhileWatchedAndAfresh)
{
    AppContainer container;
    container.overrideInstance(appDatabaseHolder, std::move(database));
    DeviceHistoryHolder& history = container.read(deviceHistoryHolder);
    AppDatabase& shared = container.read(appDatabaseHolder);
    await(addDevice(shared, "d1", "fp1", kMonday));
    EXPECT_TRUE(history.state().isLoading()) << "nothing is queried before a screen watches";

    HolderWatch watch = history.watch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.state().hasData(); }, 5000));
    EXPECT_EQ(history.state().value().size(), 1u);

    await(addDevice(shared, "d2", "fp2", kMonday.addDays(1)));
    QTest::qWait(50);
    EXPECT_EQ(history.state().value().size(), 1u) << "it does not follow writes by itself";
    history.invalidate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return history.state().value().size() == 2u; }, 5000));

    watch.reset();
    EXPECT_TRUE(history.state().isLoading()) << "dropped when no longer watched";
    await(addDevice(shared, "d3", "fp3", kMonday.addDays(2)));
    HolderWatch again = history.watch();
    EXPECT_TRUE(QTest::qWaitFor([&] { return history.state().hasData() && history.state().value().size() == 3u; }, 5000));
}

TEST_F(HistoryStoreTest, SessionsHolderFollowsWritesWhileWatched)
{
    AppContainer container;
    container.overrideInstance(appDatabaseHolder, std::move(database));
    AppDatabase& shared = container.read(appDatabaseHolder);
    await(addDevice(shared, "d1", "fp1", kMonday));
    await(addSession(shared, "s1", "d1", kMonday));
    DeviceSessionsHolder& sessions = container.read(deviceSessionsHolder, QStringLiteral("d1"));
    EXPECT_EQ(&sessions, &container.read(deviceSessionsHolder, QStringLiteral("d1")));
    EXPECT_NE(&sessions, &container.read(deviceSessionsHolder, QStringLiteral("d2")));

    HolderWatch watch = sessions.watch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sessions.state().hasData(); }, 5000));
    await(updateSessionScore(shared, "s1", "A", 97, "{}"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessions.state().value().at(0).overallScore == 97; }, 5000))
        << "a re-scored session shows without an explicit invalidation";
    watch.reset();
    EXPECT_TRUE(sessions.state().isLoading());
}

} // namespace
} // namespace brenvik
