#include "data/app_database.h"
#include "data/cleanup_log_records.h"
#include "data/database_test_support.h"
#include "data/history_records.h"
#include "data/history_store.h"
#include "data/live_query.h"
#include "data/settings_store.h"
#include "testing/test_support.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik {
namespace {

using testing::await;
using testing::column;
using testing::DatabaseFolder;
using testing::userVersion;
using namespace std::chrono_literals;

QStringList tableInfo(SQLite::Database& db, const std::string& table)
{
    return column(db,
        "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || coalesce(dflt_value, '-') || ' ' || pk "
        "FROM pragma_table_info('"
            + table + "')");
}

// Waits until `holder` has data that satisfies `done`, running the event loop.
template <typename T, typename Done> bool waitForData(const AsyncHolder<T>& holder, Done done)
{
    return QTest::qWaitFor([&] { return holder.state().hasData() && done(holder.state().value()); }, 5000);
}

TEST(AppDatabaseSchema, FreshFolderGetsEveryTableTheIndexAndVersion2)
{
    DatabaseFolder folder;
    auto database = folder.open();
    EXPECT_FALSE(QFile::exists(folder.file())) << "construction must not touch the disk";
    EXPECT_EQ(await(readSetting(*database, QStringLiteral("theme_mode"))), std::nullopt);
    await(database->close());

    SQLite::Database raw = folder.raw(SQLite::OPEN_READONLY);
    EXPECT_EQ(userVersion(raw), 2);
    EXPECT_EQ(column(raw, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"),
        (QStringList {
            "devices", "scan_sessions", "cleanup_logs", "shop_settings", "removed_apps", "idx_sessions_device_started" }));
    EXPECT_EQ(column(raw, "SELECT sql FROM sqlite_master WHERE name = 'idx_sessions_device_started'"),
        QStringList { "CREATE INDEX idx_sessions_device_started ON scan_sessions (device_id, started_at)" });

    // name, type, NOT NULL, default, primary key
    EXPECT_EQ(tableInfo(raw, "devices"),
        (QStringList { "id TEXT 1 - 1", "fingerprint TEXT 1 - 0", "manufacturer TEXT 1 '' 0", "model TEXT 1 '' 0",
            "serial_number TEXT 1 '' 0", "cpu_name TEXT 1 '' 0", "first_seen_at INTEGER 1 - 0", "last_seen_at INTEGER 1 - 0" }));
    EXPECT_EQ(tableInfo(raw, "scan_sessions"),
        (QStringList { "id TEXT 1 - 1", "device_id TEXT 1 - 0", "started_at INTEGER 1 - 0", "scan_type TEXT 1 'quick' 0",
            "overall_score INTEGER 0 - 0", "overall_grade TEXT 1 '' 0", "customer_name TEXT 1 '' 0", "customer_phone TEXT 1 '' 0",
            "battery_health_percent REAL 0 - 0", "battery_cycle_count INTEGER 0 - 0", "storage_verdict TEXT 1 '' 0",
            "storage_wear_percent INTEGER 0 - 0", "ram_total_bytes INTEGER 1 0 0", "summary_json TEXT 1 - 0",
            "notes TEXT 1 '' 0" }));
    EXPECT_EQ(tableInfo(raw, "cleanup_logs"),
        (QStringList { "id TEXT 1 - 1", "session_id TEXT 0 - 0", "freed_bytes INTEGER 1 - 0", "deleted_count INTEGER 1 - 0",
            "skipped_count INTEGER 1 - 0", "categories_json TEXT 1 - 0", "quarantine_dir TEXT 0 - 0",
            "created_at INTEGER 1 - 0" }));
    EXPECT_EQ(tableInfo(raw, "shop_settings"), (QStringList { "setting_key TEXT 1 - 1", "value TEXT 1 - 0" }));
    EXPECT_EQ(tableInfo(raw, "removed_apps"),
        (QStringList { "id TEXT 1 - 1", "display_name TEXT 1 - 0", "publisher TEXT 1 '' 0", "install_location TEXT 1 '' 0",
            "registry_key_path TEXT 1 '' 0", "last_scan_json TEXT 1 '' 0", "removed_at INTEGER 1 - 0",
            "last_scanned_at INTEGER 0 - 0" }));

    EXPECT_EQ(column(raw,
                  "SELECT \"table\" || ' ' || \"from\" || ' ' || \"to\" || ' ' || on_delete "
                  "FROM pragma_foreign_key_list('scan_sessions')"),
        QStringList { "devices device_id id CASCADE" });
    EXPECT_EQ(column(raw,
                  "SELECT \"table\" || ' ' || \"from\" || ' ' || \"to\" || ' ' || on_delete "
                  "FROM pragma_foreign_key_list('cleanup_logs')"),
        QStringList { "scan_sessions session_id id SET NULL" });
    EXPECT_TRUE(column(raw, "SELECT origin FROM pragma_index_list('devices')").contains("u")) << "fingerprint is UNIQUE";
    // Text primary keys as table constraints keep the implicit rowid.
    EXPECT_NO_THROW(raw.execAndGet("SELECT count(rowid) FROM devices"));
}

TEST(AppDatabaseSchema, TheProgramsFileLivesInTheApplicationSupportFolder)
{
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Brenvik"));
    QCoreApplication::setApplicationName(QStringLiteral("brenvik"));
    const QString expected = dataHome.filePath(QStringLiteral("Brenvik/brenvik/brenvik.sqlite"));
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/brenvik.sqlite", expected);

    AppDatabase database(openAppDatabase());
    await(upsertSetting(database, QStringLiteral("app_locale"), QStringLiteral("ar")));
    await(database.close());
    EXPECT_TRUE(QFile::exists(expected)) << "the missing folder is created";
}

TEST(AppDatabaseSchema, Version1FileGainsRemovedAppsOnlyAndKeepsItsRows)
{
    DatabaseFolder folder;
    {
        SQLite::Database raw = folder.raw();
        raw.exec("CREATE TABLE devices (id TEXT NOT NULL, fingerprint TEXT NOT NULL UNIQUE, manufacturer TEXT NOT NULL "
                 "DEFAULT '', model TEXT NOT NULL DEFAULT '', serial_number TEXT NOT NULL DEFAULT '', cpu_name TEXT NOT "
                 "NULL DEFAULT '', first_seen_at INTEGER NOT NULL, last_seen_at INTEGER NOT NULL, PRIMARY KEY (id))");
        raw.exec("CREATE TABLE scan_sessions (id TEXT NOT NULL, device_id TEXT NOT NULL REFERENCES devices (id) ON DELETE "
                 "CASCADE, started_at INTEGER NOT NULL, scan_type TEXT NOT NULL DEFAULT 'quick', overall_score INTEGER NULL, "
                 "overall_grade TEXT NOT NULL DEFAULT '', customer_name TEXT NOT NULL DEFAULT '', customer_phone TEXT NOT "
                 "NULL DEFAULT '', battery_health_percent REAL NULL, battery_cycle_count INTEGER NULL, storage_verdict "
                 "TEXT NOT NULL DEFAULT '', storage_wear_percent INTEGER NULL, ram_total_bytes INTEGER NOT NULL DEFAULT 0, "
                 "summary_json TEXT NOT NULL, notes TEXT NOT NULL DEFAULT '', PRIMARY KEY (id))");
        raw.exec("CREATE TABLE cleanup_logs (id TEXT NOT NULL, session_id TEXT NULL REFERENCES scan_sessions (id) ON "
                 "DELETE SET NULL, freed_bytes INTEGER NOT NULL, deleted_count INTEGER NOT NULL, skipped_count INTEGER "
                 "NOT NULL, categories_json TEXT NOT NULL, quarantine_dir TEXT NULL, created_at INTEGER NOT NULL, PRIMARY "
                 "KEY (id))");
        raw.exec("CREATE TABLE shop_settings (setting_key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (setting_key))");
        raw.exec("CREATE INDEX idx_sessions_device_started ON scan_sessions (device_id, started_at)");
        raw.exec("INSERT INTO devices VALUES ('d1', 'fp1', 'Dell', 'Latitude', 'SN1', 'i5', 100, 200)");
        raw.exec("INSERT INTO scan_sessions (id, device_id, started_at, summary_json) VALUES ('s1', 'd1', 150, '{}')");
        raw.exec("INSERT INTO shop_settings VALUES ('shop_name', 'Old Shop')");
        raw.exec("PRAGMA user_version = 1");
    }
    QStringList before;
    {
        SQLite::Database raw = folder.raw(SQLite::OPEN_READONLY);
        before = column(raw, "SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
    }

    auto database = folder.open();
    EXPECT_EQ(await(readSetting(*database, QStringLiteral("shop_name"))), QStringLiteral("Old Shop"));
    EXPECT_EQ(await(findSessionById(*database, QStringLiteral("s1")))->deviceId, QStringLiteral("d1"));
    await(database->close());

    SQLite::Database raw = folder.raw(SQLite::OPEN_READONLY);
    EXPECT_EQ(userVersion(raw), 2);
    const QStringList after = column(raw, "SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.mid(0, before.size()), before) << "the other entities stay as they were";
    EXPECT_TRUE(after.last().startsWith("CREATE TABLE \"removed_apps\""));
    EXPECT_EQ(column(raw, "SELECT id || ' ' || fingerprint || ' ' || first_seen_at FROM devices"), QStringList { "d1 fp1 100" });
}

TEST(AppDatabaseSchema, CurrentAndNewerFilesAreLeftAsTheyAre)
{
    struct Case {
        const char* name;
        int version;
    };
    for (const Case& c : { Case { "current", 2 }, Case { "written by a newer program", 3 } }) {
        SCOPED_TRACE(c.name);
        DatabaseFolder folder;
        {
            SQLite::Database raw = folder.raw();
            raw.exec("CREATE TABLE shop_settings (setting_key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (setting_key))");
            raw.exec("INSERT INTO shop_settings VALUES ('theme_mode', 'dark')");
            raw.exec("PRAGMA user_version = " + std::to_string(c.version));
        }
        const QByteArray before = folder.bytes();
        for (int round = 0; round < 2; ++round) {
            auto database = folder.open();
            EXPECT_EQ(await(readSetting(*database, QStringLiteral("theme_mode"))), QStringLiteral("dark"));
            await(database->close());
        }
        EXPECT_EQ(folder.bytes(), before) << "nothing is created and the version is not rewritten";
        SQLite::Database raw = folder.raw(SQLite::OPEN_READONLY);
        EXPECT_EQ(userVersion(raw), c.version);
    }
}

TEST(AppDatabaseSchema, FailedCreationLeavesTheFileUnchanged)
{
    // A version-0 file that already holds the index: creating it again fails,
    // and the tables created before it in the same step must go too.
    DatabaseFolder folder;
    {
        SQLite::Database raw = folder.raw();
        raw.exec("CREATE TABLE scan_sessions (device_id TEXT, started_at INTEGER)");
        raw.exec("CREATE INDEX idx_sessions_device_started ON scan_sessions (device_id, started_at)");
    }
    const QByteArray before = folder.bytes();
    auto database = folder.open();
    try {
        await(readSetting(*database, QStringLiteral("app_locale")));
        FAIL() << "the first statement must fail";
    } catch (const DatabaseException& error) {
        EXPECT_NE(std::string(error.what()).find("already exists"), std::string::npos) << error.what();
    }
    await(database->close());
    EXPECT_EQ(folder.bytes(), before);
}

TEST(AppDatabaseBadInput, UnusableFileFailsWithAClearErrorAndStaysByteForByte)
{
    struct Case {
        const char* name;
        int resultCode;
        const char* message;
    };
    const Case cases[] = {
        { "not a database", 26, "file is not a database" },
        { "locked by another connection", 5, "database is locked" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseFolder folder;
        std::optional<SQLite::Database> holder;
        if (c.resultCode == 26) {
            folder.write(QByteArray("These are a technician's notes, not a database.\n").repeated(40));
        } else {
            {
                auto database = folder.open();
                await(upsertSetting(*database, QStringLiteral("shop_name"), QStringLiteral("Kept")));
                await(database->close());
            }
            holder.emplace(folder.fileUtf8(), SQLite::OPEN_READWRITE);
            holder->exec("PRAGMA locking_mode = EXCLUSIVE");
            holder->exec("BEGIN EXCLUSIVE");
        }
        const QByteArray before = folder.bytes();

        auto database = folder.open();
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                await(readSetting(*database, QStringLiteral("shop_name")));
                ADD_FAILURE() << "statement " << attempt << " must fail";
            } catch (const DatabaseException& error) {
                EXPECT_EQ(error.resultCode(), c.resultCode);
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
                EXPECT_NE(std::string(error.what()).find("brenvik.sqlite"), std::string::npos) << error.what();
            }
        }
        await(database->close());
        EXPECT_EQ(folder.bytes(), before);
    }
}

TEST(AppDatabaseBadInput, MissingFolderThatCannotBeCreatedFailsEveryStatement)
{
    testing::UncreatableFolder folder;
    AppDatabase database(openAppDatabase(folder.path()));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(await(readSetting(database, QStringLiteral("app_locale"))), DatabaseException);
    }
}

TEST(AppDatabaseOrdering, StatementsIssuedTogetherRunOneAtATimeInIssueOrder)
{
    DatabaseFolder folder;
    auto database = folder.open();
    std::vector<QCoro::Task<void>> writes;
    QStringList issued;
    for (int i = 0; i < 60; ++i) {
        // Keys that sort differently from their issue order.
        const QString key = QStringLiteral("key_%1").arg((i * 37) % 60, 2, 10, QLatin1Char('0'));
        issued << key;
        writes.push_back(upsertSetting(*database, key, QString::number(i)));
    }
    for (auto& write : writes) {
        await(std::move(write));
    }
    await(database->close());
    SQLite::Database raw = folder.raw(SQLite::OPEN_READONLY);
    EXPECT_EQ(column(raw, "SELECT setting_key FROM shop_settings ORDER BY rowid"), issued);
}

TEST(AppDatabaseTransactions, HoldTheConnectionUntilTheyEnd)
{
    DatabaseFolder folder;
    auto database = folder.open();
    AppDatabase& db = *database;
    auto transaction = db.transaction([&db]() -> QCoro::Task<void> {
        co_await upsertSetting(db, QStringLiteral("first"), QStringLiteral("1"));
        co_await QCoro::sleepFor(150ms);
        co_await upsertSetting(db, QStringLiteral("second"), QStringLiteral("2"));
    });
    QTest::qWait(40);
    // Issued while the transaction sleeps between its writes: it waits for both.
    EXPECT_EQ(await(readSetting(db, QStringLiteral("second"))), QStringLiteral("2"));
    await(std::move(transaction));
}

TEST(AppDatabaseTransactions, FailureRollsBackAndNestedFailureOnlyItsOwnPart)
{
    DatabaseFolder folder;
    auto database = folder.open();
    AppDatabase& db = *database;
    EXPECT_THROW(await(db.transaction([&db]() -> QCoro::Task<void> {
        co_await upsertSetting(db, QStringLiteral("lost"), QStringLiteral("1"));
        throw std::runtime_error("stop");
    })),
        std::runtime_error);
    EXPECT_EQ(await(readSetting(db, QStringLiteral("lost"))), std::nullopt);

    const int outer = await(db.transaction([&db]() -> QCoro::Task<int> {
        co_await upsertSetting(db, QStringLiteral("outer"), QStringLiteral("1"));
        try {
            co_await db.transaction([&db]() -> QCoro::Task<void> {
                co_await upsertSetting(db, QStringLiteral("inner"), QStringLiteral("1"));
                throw std::runtime_error("inner stops");
            });
        } catch (const std::runtime_error&) {
        }
        co_return 7;
    }));
    EXPECT_EQ(outer, 7);
    EXPECT_EQ(await(readSetting(db, QStringLiteral("outer"))), QStringLiteral("1"));
    EXPECT_EQ(await(readSetting(db, QStringLiteral("inner"))), std::nullopt);
}

QCoro::Task<void> insertDeviceWithSessions(AppDatabase& db)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    co_await insertDevice(db, DevicesCompanion::insert("d1", "fp1", t, t));
    co_await insertSession(db, ScanSessionsCompanion::insert("s1", "d1", t, "{}"));
    co_await insertSession(db, ScanSessionsCompanion::insert("s2", "d1", t.addSecs(60), "{}"));
    CleanupLogsCompanion log = CleanupLogsCompanion::insert("c1", 1024, 3, 0, "[]", t);
    log.sessionId = std::optional<QString>("s1");
    co_await insertRow(db, log);
}

std::optional<QString> cleanupSessionId(AppDatabase& db)
{
    return await(db.run([](DatabaseConnection& c) {
        std::optional<QString> sessionId;
        c.query("SELECT session_id FROM cleanup_logs WHERE id = 'c1'", {},
            [&](const ResultRow& row) { sessionId = row.optionalText(0); });
        return sessionId;
    }));
}

QCoro::Task<int> countCleanupLogs(AppDatabase& db)
{
    co_return co_await db.run([](DatabaseConnection& c) {
        int count = 0;
        c.query("SELECT count(*) FROM cleanup_logs WHERE session_id IS NULL", {},
            [&](const ResultRow& row) { count = static_cast<int>(row.integer(0)); });
        return count;
    });
}

TEST(AppDatabaseForeignKeys, DeletionsCascadeAndLiveQueriesFollowThem)
{
    DatabaseFolder folder;
    auto database = folder.open();
    AppDatabase& db = *database;
    await(insertDeviceWithSessions(db));

    auto sessions = watchSessionRows(db, QStringLiteral("d1"));
    ASSERT_TRUE(waitForData(*sessions, [](const auto& rows) { return rows.size() == 2; }));
    LiveQuery<int> orphanedLogs(db, { QStringLiteral("cleanup_logs") }, [&db] { return countCleanupLogs(db); });
    ASSERT_TRUE(waitForData(orphanedLogs, [](int n) { return n == 0; }));

    await(db.run([](DatabaseConnection& c) { c.execute("DELETE FROM scan_sessions WHERE id = 's1'"); },
        writesTo("scan_sessions", WriteKind::remove)));
    EXPECT_EQ(cleanupSessionId(db), std::nullopt);
    EXPECT_TRUE(waitForData(*sessions, [](const auto& rows) { return rows.size() == 1 && rows[0].id == "s2"; }));
    EXPECT_TRUE(waitForData(orphanedLogs, [](int n) { return n == 1; })) << "a removed session counts as a cleanup_logs change";

    await(db.run(
        [](DatabaseConnection& c) { c.execute("DELETE FROM devices WHERE id = 'd1'"); }, writesTo("devices", WriteKind::remove)));
    EXPECT_TRUE(waitForData(*sessions, [](const auto& rows) { return rows.empty(); }))
        << "a removed device counts as a scan_sessions change";
    EXPECT_EQ(await(findSessionById(db, QStringLiteral("s2"))), std::nullopt);
}

TEST(AppDatabaseLiveQueries, StopWhenTheDatabaseCloses)
{
    DatabaseFolder folder;
    auto database = folder.open();
    auto sessions = watchSessionRows(*database, QStringLiteral("d1"));
    ASSERT_TRUE(waitForData(*sessions, [](const auto& rows) { return rows.empty(); }));
    await(database->close());
    EXPECT_TRUE(sessions->isStopped());
    EXPECT_THROW(await(readSetting(*database, QStringLiteral("app_locale"))), DatabaseException);
}

TEST(AppDatabaseDateTimes, StoredAsWholeSecondsFlooredAndReadBackToTheSecond)
{
    DatabaseFolder folder;
    auto database = folder.open();
    AppDatabase& db = *database;
    // 1970-01-01T00:00:00Z minus 1.5 s is second -2 (floored), not -1.
    const QDateTime beforeEpoch = QDateTime::fromMSecsSinceEpoch(-1500);
    const QDateTime early = QDateTime::fromMSecsSinceEpoch(1'700'000'000'100);
    const QDateTime late = QDateTime::fromMSecsSinceEpoch(1'700'000'000'900);
    await(insertDevice(db, DevicesCompanion::insert("d1", "fp1", beforeEpoch, early)));
    await(insertSession(db, ScanSessionsCompanion::insert("s1", "d1", early, "{}")));
    await(insertSession(db, ScanSessionsCompanion::insert("s2", "d1", late, "{}")));

    const Device device = *await(findDeviceById(db, QStringLiteral("d1")));
    EXPECT_EQ(device.firstSeenAt.toMSecsSinceEpoch(), -2000);
    EXPECT_EQ(device.lastSeenAt.toMSecsSinceEpoch(), 1'700'000'000'000);
    EXPECT_EQ(device.firstSeenAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(device.toJson()["firstSeenAt"], -2000);
    EXPECT_EQ(device.toJson()["lastSeenAt"], 1'700'000'000'000);
    EXPECT_EQ((*await(findSessionById(db, QStringLiteral("s1")))).startedAt,
        (*await(findSessionById(db, QStringLiteral("s2")))).startedAt);
    await(database->close());

    SQLite::Database raw = folder.raw(SQLite::OPEN_READONLY);
    EXPECT_EQ(column(raw, "SELECT first_seen_at || ' ' || typeof(first_seen_at) FROM devices"), QStringList { "-2 integer" });
    EXPECT_EQ(column(raw, "SELECT started_at FROM scan_sessions ORDER BY id"), (QStringList { "1700000000", "1700000000" }));
}

TEST(AppDatabaseCompanions, MissingRequiredColumnsFailBeforeAnySqlListingEachField)
{
    // A database that cannot even be opened: the validation error comes first.
    testing::UncreatableFolder folder;
    AppDatabase database(openAppDatabase(folder.path()));

    DevicesCompanion device;
    device.fingerprint = QStringLiteral("fp");
    device.lastSeenAt = QDateTime();
    try {
        await(insertDevice(database, device));
        FAIL() << "must not be written";
    } catch (const CompanionValidationError& error) {
        EXPECT_EQ(error.fields(), (QStringList { "id", "firstSeenAt", "lastSeenAt" }));
        EXPECT_NE(std::string(error.what()).find("DevicesCompanion"), std::string::npos);
    }

    ScanSessionsCompanion complete = ScanSessionsCompanion::insert("s", "d", QDateTime::currentDateTime(), "{}");
    complete.overallScore = std::nullopt;
    EXPECT_EQ(insertStatement(complete).sql,
        "INSERT INTO \"scan_sessions\" (\"id\", \"device_id\", \"started_at\", \"overall_score\", \"summary_json\") "
        "VALUES (?, ?, ?, ?, ?)")
        << "absent columns are left to their defaults; a present none is written as NULL";
}

} // namespace
} // namespace brenvik
