#include "data/app_database.h"
#include "data/cleanup_log_records.h"
#include "data/database_test_support.h"
#include "data/history_records.h"
#include "data/removed_app_records.h"
#include "data/settings_records.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;
using testing::DatabaseFolder;

// Local wall-clock times, so the texts below hold in any time zone.
const QDateTime kFirst(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::LocalTime);
const QDateTime kLast(QDate(2024, 3, 2), QTime(8, 0, 0), Qt::LocalTime);

Device sampleDevice()
{
    return Device { "d1", "fp", "Dell Inc.", "Latitude 5490", "SN-1", "Intel i5-8350U", kFirst, kLast };
}

TEST(RowRecords, TextFormNamesEveryFieldInOrder)
{
    EXPECT_EQ(sampleDevice().toString(),
        "Device(id: d1, fingerprint: fp, manufacturer: Dell Inc., model: Latitude 5490, serialNumber: SN-1, "
        "cpuName: Intel i5-8350U, firstSeenAt: 2024-03-01T10:20:30.000, lastSeenAt: 2024-03-02T08:00:00.000)");
    EXPECT_EQ((ShopSetting { "theme_mode", "dark" }).toString(), "ShopSetting(settingKey: theme_mode, value: dark)");
    EXPECT_EQ((RemovedApp { "r1", "7-Zip", "", "", "", "", kFirst, std::nullopt }).toString(),
        "RemovedApp(id: r1, displayName: 7-Zip, publisher: , installLocation: , registryKeyPath: , lastScanJson: , "
        "removedAt: 2024-03-01T10:20:30.000, lastScannedAt: null)");
}

TEST(RowRecords, JsonFormKeepsFieldOrderAndGivesMilliseconds)
{
    const QDateTime started = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    ScanSession session { "s1", "d1", started, "quick", std::nullopt, "B", "", "", 87.5, 312, "healthy", 4, 17179869184,
        "{\"score\":81}", "" };
    EXPECT_EQ(session.toJson().dump(),
        R"({"id":"s1","deviceId":"d1","startedAt":1700000000000,"scanType":"quick","overallScore":null,)"
        R"("overallGrade":"B","customerName":"","customerPhone":"","batteryHealthPercent":87.5,)"
        R"("batteryCycleCount":312,"storageVerdict":"healthy","storageWearPercent":4,"ramTotalBytes":17179869184,)"
        R"("summaryJson":"{\"score\":81}","notes":""})");
    EXPECT_EQ((ShopSetting { "shop_name", "Al Amin" }).toJson().dump(), R"({"settingKey":"shop_name","value":"Al Amin"})");
    EXPECT_EQ((RemovedApp { "r1", "7-Zip", "Igor Pavlov", "C:\\7-Zip", "HKLM\\x", "{}", started, std::nullopt }).toJson().dump(),
        R"({"id":"r1","displayName":"7-Zip","publisher":"Igor Pavlov","installLocation":"C:\\7-Zip",)"
        R"("registryKeyPath":"HKLM\\x","lastScanJson":"{}","removedAt":1700000000000,"lastScannedAt":null})");
}

TEST(RowRecords, EqualRecordsHashEqualAndAnyFieldMakesADifference)
{
    Device other = sampleDevice();
    EXPECT_EQ(other, sampleDevice());
    EXPECT_EQ(qHash(other), qHash(sampleDevice()));
    other.cpuName += QLatin1Char(' ');
    EXPECT_NE(other, sampleDevice());
    ScanSession a { "s1", "d1", kFirst, "quick", 80, "B", "", "", std::nullopt, std::nullopt, "", std::nullopt, 0, "{}", "" };
    ScanSession b = a;
    EXPECT_EQ(qHash(a), qHash(b));
    b.overallScore = std::nullopt;
    EXPECT_NE(a, b);
}

TEST(Companions, TextFormShowsAbsentAndPresentFieldsWithRowidLast)
{
    DevicesCompanion device = DevicesCompanion::insert("d1", "fp", kFirst, kLast);
    device.manufacturer = QStringLiteral("HP");
    EXPECT_EQ(device.toString(),
        "DevicesCompanion(id: Value(d1), fingerprint: Value(fp), manufacturer: Value(HP), model: Value.absent(), "
        "serialNumber: Value.absent(), cpuName: Value.absent(), firstSeenAt: Value(2024-03-01T10:20:30.000), "
        "lastSeenAt: Value(2024-03-02T08:00:00.000), rowid: Value.absent())");
    CleanupLogsCompanion log;
    log.sessionId = std::nullopt;
    EXPECT_EQ(log.toString(),
        "CleanupLogsCompanion(id: Value.absent(), sessionId: Value(null), freedBytes: Value.absent(), "
        "deletedCount: Value.absent(), skippedCount: Value.absent(), categoriesJson: Value.absent(), "
        "quarantineDir: Value.absent(), createdAt: Value.absent(), rowid: Value.absent())");
}

TEST(Companions, EveryTableTakesItsInsertAndGivesDefaultsBack)
{
    DatabaseFolder folder;
    auto database = folder.open();
    AppDatabase& db = *database;
    const QDateTime removed = QDateTime::fromSecsSinceEpoch(1'700'000'000);

    await(insertRow(db, RemovedAppsCompanion::insert("r1", "7-Zip", removed)));
    RemovedAppsCompanion full = RemovedAppsCompanion::insert("r2", "VLC", removed);
    full.publisher = QStringLiteral("VideoLAN");
    full.lastScannedAt = std::optional<QDateTime>(removed.addSecs(5));
    await(insertRow(db, full));
    await(insertRow(db, CleanupLogsCompanion::insert("c1", 4096, 2, 1, "[\"tempFiles\"]", removed)));
    await(insertRow(db, ShopSettingsCompanion::insert("theme_mode", "dark")));

    EXPECT_EQ(await(selectRows<RemovedApp>(db, "SELECT * FROM removed_apps ORDER BY id", {})),
        (std::vector<RemovedApp> { { "r1", "7-Zip", "", "", "", "", removed, std::nullopt },
            { "r2", "VLC", "VideoLAN", "", "", "", removed, removed.addSecs(5) } }));
    EXPECT_EQ(await(selectRows<ShopSetting>(db, "SELECT * FROM shop_settings", {})),
        (std::vector<ShopSetting> { { "theme_mode", "dark" } }));
    EXPECT_THROW(await(insertRow(db, ShopSettingsCompanion::insert("theme_mode", "light"))), DatabaseException)
        << "a plain insert clashes with the existing key";
    await(database->close());

    SQLite::Database raw = folder.raw(SQLite::OPEN_READONLY);
    EXPECT_EQ(
        testing::column(raw, "SELECT quote(session_id) || ' ' || quote(quarantine_dir) || ' ' || freed_bytes FROM cleanup_logs"),
        QStringList { "NULL NULL 4096" });
}

} // namespace
} // namespace brenvik
