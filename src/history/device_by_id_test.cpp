#include "data/database_test_support.h"
#include "history/device_by_id.h"
#include "testing/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::await;
using testing::DatabaseFolder;

const QDateTime kScanMonday = QDateTime::fromSecsSinceEpoch(1'704'700'800);

TEST(DeviceById, ReadsTheRowOncePerWatch)
{
    DatabaseFolder folder;
    AppContainer container;
    container.overrideInstance(appDatabaseHolder, folder.open());
    AppDatabase& shared = container.read(appDatabaseHolder);
    await(insertDevice(shared, DevicesCompanion::insert(u"d1"_s, u"fp1"_s, kScanMonday, kScanMonday)));

    DeviceByIdHolder& device = container.read(deviceByIdHolder, u"d1"_s);
    EXPECT_EQ(&device, &container.read(deviceByIdHolder, u"d1"_s));
    HolderWatch watch = device.watch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.state().hasData(); }, 5000));
    ASSERT_TRUE(device.state().value());
    EXPECT_EQ(device.state().value()->fingerprint, u"fp1"_s);

    DeviceByIdHolder& missing = container.read(deviceByIdHolder, u"no-such-device"_s);
    HolderWatch other = missing.watch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.state().hasData(); }, 5000));
    EXPECT_EQ(missing.state().value(), std::nullopt);

    // A row changed meanwhile shows at the next watch.
    watch.reset();
    EXPECT_TRUE(device.state().isLoading());
    await(shared.run([](DatabaseConnection& c) { c.execute("UPDATE devices SET fingerprint = 'fp2' WHERE id = 'd1'"); }));
    watch = device.watch();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return device.state().hasData() && device.state().value()->fingerprint == u"fp2"_s; }, 5000));
}

} // namespace
} // namespace brenvik
