#include "data/database_test_support.h"
#include "data/device_fingerprint.h"
#include "data/history_store.h"
#include "scan/scan_history.h"
#include "scan/scan_summary.h"
#include "scan/scan_test_support.h"
#include "testing/test_support.h"

#include <QThread>

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;
using testing::DatabaseFolder;

const QDateTime kMonday = QDateTime::fromSecsSinceEpoch(1'704'700'800); // 2024-01-08T08:00:00Z

DeviceSnapshot fixtureSnapshot(const QString& machine, QDateTime takenAt = kMonday)
{
    RawScanReadings readings = testing::loadFixtureMachine(machine).readings;
    readings.takenAt = takenAt;
    return buildDeviceSnapshot(readings);
}

class ScanHistoryTest : public ::testing::Test {
protected:
    std::vector<Device> devices() { return await(selectRows<Device>(db, "SELECT * FROM devices ORDER BY first_seen_at", {})); }
    std::vector<ScanSession> sessions()
    {
        return await(selectRows<ScanSession>(db, "SELECT * FROM scan_sessions ORDER BY started_at", {}));
    }
    QString addDevice(const QString& id, const QString& serial, const QString& maker, const QString& model, QDateTime firstSeen)
    {
        DevicesCompanion device = DevicesCompanion::insert(id, QStringLiteral("fingerprint of ") + id, firstSeen, firstSeen);
        device.serialNumber = serial;
        device.manufacturer = maker;
        device.model = model;
        await(insertDevice(db, device));
        return id;
    }
    void addSession(const QString& id, const QString& deviceId)
    {
        await(insertSession(db, ScanSessionsCompanion::insert(id, deviceId, kMonday, "{}")));
    }

    DatabaseFolder folder;
    std::unique_ptr<AppDatabase> database = folder.open();
    AppDatabase& db = *database;
    HistoryStore store { db };
};

TEST_F(ScanHistoryTest, TwoScansOfOneMachineGiveOneDeviceAndTwoSessions)
{
    const DeviceSnapshot first = fixtureSnapshot(QStringLiteral("healthy_laptop"));
    const std::optional<QString> firstId = await(saveScan(store, first, {}));
    ASSERT_TRUE(firstId.has_value());
    const std::vector<Device> before = devices();
    ASSERT_EQ(before.size(), 1u);
    const Device& device = before[0];
    EXPECT_EQ(device.fingerprint,
        deviceFingerprint(QStringLiteral("PF3ABCDE"), QStringLiteral("L1HF1AB02CD"), QStringLiteral("S64KNX0T123456"),
            QStringLiteral("BFEBFBFF000806C1")));
    EXPECT_EQ(device.manufacturer, QStringLiteral("LENOVO"));
    EXPECT_EQ(device.model, QStringLiteral("20W000T9US"));
    EXPECT_EQ(device.serialNumber, QStringLiteral("PF3ABCDE"));
    EXPECT_EQ(device.cpuName, QStringLiteral("11th Gen Intel(R) Core(TM) i5-1135G7 @ 2.40GHz"));
    EXPECT_EQ(device.firstSeenAt, device.lastSeenAt);

    // Stored times have whole seconds: let the clock move on by one.
    QThread::msleep(1100);
    const std::optional<QString> secondId
        = await(saveScan(store, fixtureSnapshot(QStringLiteral("healthy_laptop"), kMonday.addDays(30)), {}));
    ASSERT_TRUE(secondId.has_value());
    EXPECT_NE(*firstId, *secondId);
    const std::vector<Device> after = devices();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, device.id);
    EXPECT_EQ(after[0].firstSeenAt, device.firstSeenAt);
    EXPECT_GT(after[0].lastSeenAt, device.lastSeenAt);

    const std::vector<ScanSession> saved = sessions();
    ASSERT_EQ(saved.size(), 2u);
    const ScanSession& session = saved[0];
    EXPECT_EQ(session.id, *firstId);
    EXPECT_EQ(session.deviceId, device.id);
    EXPECT_EQ(session.startedAt, kMonday);
    EXPECT_EQ(session.scanType, QStringLiteral("quick"));
    EXPECT_EQ(session.overallScore, 98);
    EXPECT_EQ(session.overallGrade, QStringLiteral("A+"));
    EXPECT_EQ(session.customerName, QString());
    EXPECT_EQ(session.customerPhone, QString());
    EXPECT_EQ(session.batteryHealthPercent, 93.75);
    EXPECT_EQ(session.batteryCycleCount, 87);
    EXPECT_EQ(session.storageVerdict, QStringLiteral("healthy"));
    EXPECT_EQ(session.storageWearPercent, 2);
    EXPECT_EQ(session.ramTotalBytes, 17179869184);
    EXPECT_EQ(session.summaryJson, testing::goldenSummary(QStringLiteral("healthy_laptop")));
    EXPECT_EQ(session.notes, QString());
    EXPECT_EQ(saved[1].id, *secondId);
    EXPECT_EQ(saved[1].deviceId, device.id);
}

TEST_F(ScanHistoryTest, MachinesWithoutUsableIdentityAreNotSaved)
{
    DeviceSnapshot snapshot = fixtureSnapshot(QStringLiteral("healthy_laptop"));
    snapshot.system.biosSerial = QStringLiteral("To Be Filled By O.E.M.");
    snapshot.system.boardSerial = QStringLiteral("Default string");
    snapshot.storage.disks[0].serialNumber = QStringLiteral("0");
    EXPECT_EQ(await(saveScan(store, snapshot, {})), std::nullopt);
    snapshot.storage.disks.clear();
    EXPECT_EQ(await(saveScan(store, snapshot, {})), std::nullopt);
    EXPECT_TRUE(devices().empty());
    EXPECT_TRUE(sessions().empty());
}

TEST_F(ScanHistoryTest, PlaceholderBiosSerialIsStoredEmpty)
{
    DeviceSnapshot snapshot = fixtureSnapshot(QStringLiteral("healthy_laptop"));
    snapshot.system.biosSerial = QStringLiteral("System Serial Number");
    ASSERT_TRUE(await(saveScan(store, snapshot, {})).has_value());
    ASSERT_EQ(devices().size(), 1u);
    EXPECT_EQ(devices()[0].serialNumber, QString());
}

TEST_F(ScanHistoryTest, ScanWithoutInternalDiskStoresNoStorageFigures)
{
    // The desktop's USB disk alone: no internal disk is judged.
    DeviceSnapshot snapshot = fixtureSnapshot(QStringLiteral("desktop"));
    std::erase_if(snapshot.storage.disks, [](const PhysicalDisk& disk) { return !isExternalBus(disk.busTypeCode); });
    ASSERT_EQ(snapshot.storage.disks.size(), 1u);
    ASSERT_TRUE(await(saveScan(store, snapshot, {})).has_value());
    const std::vector<ScanSession> saved = sessions();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].storageVerdict, QString());
    EXPECT_EQ(saved[0].storageWearPercent, std::nullopt);
}

TEST_F(ScanHistoryTest, RowsOfTheSameMachineMergeIntoTheSavedOne)
{
    // Earlier rows of this laptop under other fingerprints (a replaced board, an older program).
    addDevice(QStringLiteral("first-visit"), QStringLiteral("PF3ABCDE"), QStringLiteral("LENOVO"), QStringLiteral("20W000T9US"),
        kMonday.addDays(-400));
    addDevice(QStringLiteral("second-visit"), QStringLiteral("PF3ABCDE"), QStringLiteral("LENOVO"), QStringLiteral("20W000T9US"),
        kMonday.addDays(-100));
    addDevice(QStringLiteral("customer-b"), QStringLiteral("PF3ABCDF"), QStringLiteral("LENOVO"), QStringLiteral("20W000T9US"),
        kMonday.addDays(-500));
    addSession(QStringLiteral("s1"), QStringLiteral("first-visit"));
    addSession(QStringLiteral("s2"), QStringLiteral("second-visit"));
    addSession(QStringLiteral("s3"), QStringLiteral("customer-b"));

    const std::optional<QString> saved = await(saveScan(store, fixtureSnapshot(QStringLiteral("healthy_laptop")), {}));
    ASSERT_TRUE(saved.has_value());
    const std::vector<Device> remaining = devices();
    ASSERT_EQ(remaining.size(), 2u);
    EXPECT_EQ(remaining[0].id, QStringLiteral("customer-b"));
    const Device& kept = remaining[1];
    EXPECT_EQ(kept.firstSeenAt, kMonday.addDays(-400));
    QStringList keptSessions;
    for (const ScanSession& session : sessions()) {
        if (session.deviceId == kept.id) {
            keptSessions << session.id;
        }
    }
    keptSessions.sort();
    QStringList expected { QStringLiteral("s1"), QStringLiteral("s2"), *saved };
    expected.sort();
    EXPECT_EQ(keptSessions, expected);
}

TEST_F(ScanHistoryTest, OnlyAStrongIdentityMerges)
{
    struct Identity {
        QString serial;
        QString maker;
        QString model;
    };
    struct Case {
        const char* name;
        Identity kept;
        Identity other;
        bool merged;
    };
    const QString lenovo = QStringLiteral("LENOVO");
    const QString t14 = QStringLiteral("20W000T9US");
    const QString serial = QStringLiteral("PF3ABCDE");
    const Case cases[] = {
        { "same serial, maker and model", { serial, lenovo, t14 }, { serial, lenovo, t14 }, true },
        { "empty serial", { QString(), lenovo, t14 }, { QString(), lenovo, t14 }, false },
        { "placeholder serial", { QStringLiteral("To Be Filled By O.E.M."), lenovo, t14 },
            { QStringLiteral("To Be Filled By O.E.M."), lenovo, t14 }, false },
        { "N/A serial", { QStringLiteral("N/A"), lenovo, t14 }, { QStringLiteral("N/A"), lenovo, t14 }, false },
        { "blank maker", { serial, QStringLiteral("  "), t14 }, { serial, QStringLiteral("  "), t14 }, false },
        { "no model", { serial, lenovo, QString() }, { serial, lenovo, QString() }, false },
        { "model differs in case", { serial, lenovo, t14 }, { serial, lenovo, t14.toLower() }, false },
        { "serial differs", { serial, lenovo, t14 }, { QStringLiteral("PF3ABCDF"), lenovo, t14 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        await(executeStatement(db, "DELETE FROM devices", {}, writesTo("devices", WriteKind::remove)));
        const QString kept = addDevice(QStringLiteral("kept"), c.kept.serial, c.kept.maker, c.kept.model, kMonday);
        addDevice(QStringLiteral("other"), c.other.serial, c.other.maker, c.other.model, kMonday.addDays(-9));
        addSession(QStringLiteral("of-other"), QStringLiteral("other"));

        await(mergeDuplicateDevices(store, kept));
        const std::vector<Device> remaining = devices();
        const std::vector<ScanSession> saved = sessions();
        ASSERT_EQ(saved.size(), 1u);
        if (c.merged) {
            ASSERT_EQ(remaining.size(), 1u);
            EXPECT_EQ(remaining[0].id, kept);
            EXPECT_EQ(remaining[0].firstSeenAt, kMonday.addDays(-9));
            EXPECT_EQ(saved[0].deviceId, kept);
        } else {
            EXPECT_EQ(remaining.size(), 2u);
            EXPECT_EQ(saved[0].deviceId, QStringLiteral("other"));
        }
    }
}

TEST_F(ScanHistoryTest, DeviceAddedByAnotherWriterMeanwhileIsTaken)
{
    // The look-up runs first, then the other writer's insert, then ours, which clashes.
    QCoro::Task<QString> racing = findOrCreateDevice(store, QStringLiteral("cpu"), QStringLiteral("fp"), QStringLiteral("LENOVO"),
        QStringLiteral("20W000T9US"), QStringLiteral("PF3ABCDE"));
    await(insertDevice(db, DevicesCompanion::insert(QStringLiteral("other-writer"), QStringLiteral("fp"), kMonday, kMonday)));
    EXPECT_EQ(await(std::move(racing)), QStringLiteral("other-writer"));
    const std::vector<Device> rows = devices();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GT(rows[0].lastSeenAt, kMonday);

    // Any other failure of the insert passes on.
    {
        SQLite::Database raw = folder.raw();
        raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON devices BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    EXPECT_THROW(await(findOrCreateDevice(store, QStringLiteral("cpu"), QStringLiteral("fp2"), QStringLiteral("HP"),
                     QStringLiteral("EliteBook"), QStringLiteral("5CG8331XYZ"))),
        DatabaseException);
}

TEST_F(ScanHistoryTest, FailedSaveLeavesNeitherDeviceNorSession)
{
    await(findDeviceByFingerprint(db, QString()));
    {
        SQLite::Database raw = folder.raw();
        raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON scan_sessions BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
    EXPECT_THROW(await(saveScan(store, fixtureSnapshot(QStringLiteral("healthy_laptop")), {})), DatabaseException);
    EXPECT_TRUE(devices().empty());
}

TEST_F(ScanHistoryTest, RescoringKeepsALaterGraphicsStressResult)
{
    const DeviceSnapshot snapshot = fixtureSnapshot(QStringLiteral("healthy_laptop"));
    const QString id = *await(saveScan(store, snapshot, {}));
    await(store.recordGpuStressResult(snapshot.system.biosSerial, snapshot.system.boardSerial,
        snapshot.storage.disks[0].serialNumber, snapshot.cpu.processorId, QStringLiteral("stable"), 71.5, std::nullopt));

    const InteractiveTestTally tally { 5, 2 };
    await(refreshSessionSummary(store, id, snapshot, tally));
    const ScanSession row = *await(findSessionById(db, id));
    // The healthy laptop's 83.5 weighted points of 0.85 (see the golden test) gain the hands-on
    // share, 5 of 7 = 71 % at weight 0.15: (83.5 + 10.65) / 1.0 = 94.15, so 94 and "A".
    EXPECT_EQ(row.overallScore, 94);
    EXPECT_EQ(row.overallGrade, QStringLiteral("A"));
    Json expected = Json::parse(testing::goldenSummary(QStringLiteral("healthy_laptop")));
    expected["gpuStressVerdict"] = "stable";
    expected["gpuStressMaxTempC"] = 71.5;
    expected["peripheralsPassed"] = 5;
    expected["peripheralsFailed"] = 2;
    expected["score"] = 94;
    expected["gradeLabel"] = "A";
    EXPECT_EQ(row.summaryJson, expected.dump());
    // The rest of the row is the scan's.
    EXPECT_EQ(row.batteryCycleCount, 87);
    EXPECT_EQ(row.startedAt, kMonday);

    // A stored summary that is no JSON object is simply replaced.
    await(updateSessionSummary(db, id, "[damaged"));
    await(refreshSessionSummary(store, id, snapshot, {}));
    EXPECT_EQ(await(findSessionById(db, id))->summaryJson, testing::goldenSummary(QStringLiteral("healthy_laptop")));
    EXPECT_EQ(await(findSessionById(db, id))->overallScore, 98);

    // An unknown session is left alone.
    await(refreshSessionSummary(store, QStringLiteral("no-such-session"), snapshot, tally));
    EXPECT_EQ(sessions().size(), 1u);
}

} // namespace
} // namespace brenvik
