#include "data/database_test_support.h"
#include "data/device_fingerprint.h"
#include "data/history_store.h"
#include "history/parts_audit_baseline.h"
#include "scan/scan_history.h"
#include "testing/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::await;
using testing::DatabaseFolder;

const QDateTime kBaselineMonday = QDateTime::fromSecsSinceEpoch(1'704'700'800); // 2024-01-08T08:00:00Z
// The scan under inspection, a month later; its time keeps its milliseconds.
const QDateTime kScanTime = kBaselineMonday.addDays(30).addMSecs(700);

DeviceSnapshot machine(QDateTime takenAt = kScanTime)
{
    DeviceSnapshot s;
    s.takenAt = takenAt;
    s.system.isLaptop = true;
    s.system.manufacturer = u"LENOVO"_s;
    s.system.model = u"20N2S0B700"_s;
    s.system.biosSerial = u"PF1ABCDE"_s;
    s.system.boardSerial = u"L1HF95Y00GZ"_s;
    s.system.boardProduct = u"20N2S0B700"_s;
    s.cpu.name = u"Intel(R) Core(TM) i5-8265U CPU @ 1.60GHz"_s;
    s.cpu.processorId = u"BFEBFBFF000806EC"_s;
    PhysicalDisk disk;
    disk.friendlyName = u"SAMSUNG MZVLB512HBJQ-000L7"_s;
    disk.serialNumber = u"S4EWNX0R123456"_s;
    disk.sizeBytes = 512110190592;
    disk.busTypeCode = 17;
    s.storage.disks = { disk };
    MemoryModule module;
    module.deviceLocator = u"ChannelA-DIMM0"_s;
    module.manufacturer = u"80CE000080CE"_s;
    module.partNumber = u"M471A1K43DB1-CWE"_s;
    module.serialNumber = u"3A1B2C3D"_s;
    module.capacityBytes = std::int64_t { 8 } << 30;
    s.memory.modules = { module };
    return s;
}

std::optional<QString> firstDiskSerial(const DeviceSnapshot& s)
{
    return s.storage.disks.front().serialNumber;
}

class PartsAuditBaselineTest : public ::testing::Test {
protected:
    std::optional<PartsAuditBaseline> baselineOf(const DeviceSnapshot& snapshot)
    {
        return await(loadPartsAuditBaseline(store, snapshot));
    }
    void addDevice(const QString& id, const QString& fingerprint)
    {
        await(insertDevice(db, DevicesCompanion::insert(id, fingerprint, kBaselineMonday, kBaselineMonday)));
    }
    void addSession(const QString& id, const QString& deviceId, QDateTime startedAt, std::string summary)
    {
        await(insertSession(db, ScanSessionsCompanion::insert(id, deviceId, startedAt, std::move(summary))));
    }
    QString fingerprintOf(const DeviceSnapshot& s)
    {
        return deviceFingerprint(s.system.biosSerial, s.system.boardSerial, firstDiskSerial(s), s.cpu.processorId);
    }

    DatabaseFolder folder;
    std::unique_ptr<AppDatabase> database = folder.open();
    AppDatabase& db = *database;
    HistoryStore store { db };
};

TEST_F(PartsAuditBaselineTest, TheVisitBeforeThisScanWithItsParts)
{
    DeviceSnapshot earlier = machine(kBaselineMonday.addMSecs(250));
    earlier.memory.modules.front().serialNumber = u"99AA88BB"_s;
    ASSERT_TRUE(await(saveScan(store, earlier, {})));
    // The scan under inspection has been saved too, in its own whole second.
    const DeviceSnapshot now = machine();
    ASSERT_TRUE(await(saveScan(store, now, {})));
    ASSERT_EQ(await(sessionsOfDevice(db, await(findDeviceByFingerprint(db, fingerprintOf(now)))->id)).size(), 2u);

    const std::optional<PartsAuditBaseline> baseline = baselineOf(now);
    ASSERT_TRUE(baseline);
    EXPECT_FALSE(baseline->noIdentity);
    EXPECT_EQ(baseline->previousVisitAt, kBaselineMonday);
    EXPECT_EQ(baseline->previousParts, buildHardwareInventory(earlier));
}

TEST_F(PartsAuditBaselineTest, NeitherThisScansOwnSessionNorOneAtTheSameTimeIsAPreviousVisit)
{
    const DeviceSnapshot now = machine();
    ASSERT_TRUE(await(saveScan(store, now, {})));
    EXPECT_EQ(baselineOf(now), std::nullopt);

    const QString deviceId = await(findDeviceByFingerprint(db, fingerprintOf(now)))->id;
    DeviceSnapshot onTheSecond = machine(kBaselineMonday.addDays(40));
    addSession(u"same-time"_s, deviceId, onTheSecond.takenAt, "{}");
    EXPECT_EQ(baselineOf(onTheSecond)->previousVisitAt, kScanTime.addMSecs(-700))
        << "the session of the very same second is skipped";
}

TEST_F(PartsAuditBaselineTest, UnknownMachinesAndMachinesWithoutIdentity)
{
    addDevice(u"someone-else"_s, u"another fingerprint"_s);
    addSession(u"s1"_s, u"someone-else"_s, kBaselineMonday, "{}");
    EXPECT_EQ(baselineOf(machine()), std::nullopt);

    DeviceSnapshot anonymous = machine();
    anonymous.system.biosSerial = u"Default string"_s;
    anonymous.system.boardSerial = u"To be filled by O.E.M."_s;
    anonymous.storage.disks.front().serialNumber = u"0000_0000"_s;
    anonymous.cpu.processorId.clear();
    EXPECT_EQ(baselineOf(anonymous), (PartsAuditBaseline { true, std::nullopt, std::nullopt }));
    anonymous.storage.disks.clear();
    EXPECT_EQ(baselineOf(anonymous), (PartsAuditBaseline { true, std::nullopt, std::nullopt }));
}

TEST_F(PartsAuditBaselineTest, AMachineFiledUnderItsLegacyFingerprintIsFoundAndLeftAsItIs)
{
    const DeviceSnapshot now = machine();
    const QString legacy
        = legacyDeviceFingerprint(now.system.biosSerial, now.system.boardSerial, firstDiskSerial(now), now.cpu.processorId);
    ASSERT_NE(legacy, fingerprintOf(now));
    addDevice(u"old-row"_s, legacy);
    addSession(u"s1"_s, u"old-row"_s, kBaselineMonday, R"({"parts": {"memory": [{"kind": "memory", "slot": "DIMM0"}]}})");

    const std::optional<PartsAuditBaseline> baseline = baselineOf(now);
    ASSERT_TRUE(baseline);
    ASSERT_TRUE(baseline->previousParts);
    EXPECT_EQ(baseline->previousParts->memory.front().slot, u"DIMM0"_s);
    EXPECT_EQ(await(findDeviceById(db, u"old-row"_s))->fingerprint, legacy) << "looking up writes nothing";
}

TEST_F(PartsAuditBaselineTest, AVisitRecordedWithoutReadablePartsHasNone)
{
    const DeviceSnapshot now = machine();
    addDevice(u"d1"_s, fingerprintOf(now));
    for (const std::string summary : { "{\"score\": 80}", "{\"parts\": [1, 2]}", "not json", "{\"ramTotalBytes\": \"8\"}" }) {
        SCOPED_TRACE(summary);
        await(db.run([](DatabaseConnection& c) { c.execute("DELETE FROM scan_sessions"); }));
        addSession(u"s1"_s, u"d1"_s, kBaselineMonday, summary);
        EXPECT_EQ(baselineOf(now), (PartsAuditBaseline { false, kBaselineMonday, std::nullopt }));
    }
}

TEST_F(PartsAuditBaselineTest, AFailingQueryFailsTheLookup)
{
    const DeviceSnapshot now = machine();
    addDevice(u"d1"_s, fingerprintOf(now));
    await(db.run([](DatabaseConnection& c) { c.execute("DROP TABLE scan_sessions"); }));
    EXPECT_ANY_THROW(baselineOf(now));
}

TEST_F(PartsAuditBaselineTest, HolderLooksUpPerSnapshotWhileWatched)
{
    AppContainer container;
    container.overrideInstance(appDatabaseHolder, std::move(database));
    AppDatabase& shared = container.read(appDatabaseHolder);
    const DeviceSnapshot now = machine();
    await(insertDevice(shared, DevicesCompanion::insert(u"d1"_s, fingerprintOf(now), kBaselineMonday, kBaselineMonday)));
    await(insertSession(shared, ScanSessionsCompanion::insert(u"s1"_s, u"d1"_s, kBaselineMonday, "{}")));

    PartsAuditBaselineHolder& baseline = container.read(partsAuditBaselineHolder, now);
    EXPECT_EQ(&baseline, &container.read(partsAuditBaselineHolder, machine()));
    EXPECT_NE(&baseline, &container.read(partsAuditBaselineHolder, machine(kScanTime.addSecs(5))))
        << "a new scan is a new lookup";
    EXPECT_TRUE(baseline.state().isLoading()) << "nothing is looked up before a screen watches";

    HolderWatch watch = baseline.watch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !baseline.state().isLoading(); }, 5000));
    EXPECT_EQ(baseline.state().value(), (PartsAuditBaseline { false, kBaselineMonday, std::nullopt }));

    watch.reset();
    EXPECT_TRUE(baseline.state().isLoading()) << "released when no screen watches";
    await(insertSession(shared, ScanSessionsCompanion::insert(u"s2"_s, u"d1"_s, kBaselineMonday.addDays(1), "{}")));
    watch = baseline.watch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !baseline.state().isLoading(); }, 5000));
    EXPECT_EQ(baseline.state().value()->previousVisitAt, kBaselineMonday.addDays(1)) << "watching again looks up again";

    watch.reset();
    await(shared.run([](DatabaseConnection& c) { c.execute("DROP TABLE scan_sessions"); }));
    watch = baseline.watch();
    EXPECT_TRUE(QTest::qWaitFor([&] { return baseline.state().hasError(); }, 5000));
}

} // namespace
} // namespace brenvik
