#include "data/app_database.h"
#include "data/database_test_support.h"
#include "data/settings_store.h"
#include "data/shop_profile.h"
#include "testing/test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;
using testing::DatabaseFolder;

void useDatabaseIn(AppContainer& container, const QString& folder)
{
    container.overrideWith(
        appDatabaseHolder, [folder](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(folder)); });
}

void storeSettings(const DatabaseFolder& folder, const std::vector<std::pair<QString, QString>>& settings)
{
    auto database = folder.open();
    for (const auto& [key, value] : settings) {
        await(upsertSetting(*database, key, value));
    }
    await(database->close());
}

TEST(ShopProfile, FreshDatabaseLoadsEmptyProfile)
{
    DatabaseFolder folder;
    AppContainer container;
    useDatabaseIn(container, folder.path());
    ShopProfileNotifier& notifier = container.read(shopProfileHolder);
    EXPECT_FALSE(notifier.state().loaded) << "starts empty while the load runs";
    await(notifier.ensureLoaded());
    EXPECT_EQ(notifier.state(), (ShopProfile { {}, {}, {}, {}, true }));
}

TEST(ShopProfile, DocumentPrintedRightAfterStartWaitsForStoredDetails)
{
    DatabaseFolder folder;
    storeSettings(folder,
        { { kShopNameKey, QStringLiteral("Al Amin Repairs") }, { kShopPhoneKey, QStringLiteral("+971 4 555 0101") },
            { kShopAddressKey, QStringLiteral("Deira, Dubai") }, { kReportFooterKey, QStringLiteral("Warranty 30 days") } });
    AppContainer container;
    useDatabaseIn(container, folder.path());
    ShopProfileNotifier& notifier = container.read(shopProfileHolder);
    QSignalSpy changes(&notifier, &Holder::changed);
    await(notifier.ensureLoaded());
    EXPECT_EQ(notifier.state(), (ShopProfile { "Al Amin Repairs", "+971 4 555 0101", "Deira, Dubai", "Warranty 30 days", true }));
    await(notifier.ensureLoaded());
    EXPECT_EQ(changes.count(), 1) << "a later reader does not load again";
}

TEST(ShopProfile, TwoReadersWaitingTogetherBothGoOn)
{
    DatabaseFolder folder;
    storeSettings(folder, { { kShopNameKey, QStringLiteral("Al Amin Repairs") } });
    AppContainer container;
    useDatabaseIn(container, folder.path());
    ShopProfileNotifier& notifier = container.read(shopProfileHolder);
    int finished = 0;
    const auto reader = [&notifier, &finished]() -> QCoro::Task<void> {
        co_await notifier.ensureLoaded();
        ++finished;
    };
    QCoro::Task<void> first = reader();
    QCoro::Task<void> second = reader();
    EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished == 2; }, 2000)) << finished << " of 2 readers went on";
    EXPECT_EQ(notifier.state().shopName, QStringLiteral("Al Amin Repairs"));
}

TEST(ShopProfile, SaveStoresTextsExactlyAndReplacesTheProfile)
{
    DatabaseFolder folder;
    AppContainer container;
    useDatabaseIn(container, folder.path());
    ShopProfileNotifier& notifier = container.read(shopProfileHolder);
    await(notifier.ensureLoaded());
    QSignalSpy changes(&notifier, &Holder::changed);

    await(notifier.save(QStringLiteral(" Shop "), QStringLiteral("050"), QStringLiteral("Sharjah"), QString()));
    EXPECT_EQ(notifier.state(), (ShopProfile { " Shop ", "050", "Sharjah", "", true }));
    EXPECT_EQ(changes.count(), 1);

    AppDatabase& db = container.read(appDatabaseHolder);
    EXPECT_EQ(await(readSetting(db, kShopNameKey)), QStringLiteral(" Shop ")) << "trimming is the caller's business";
    EXPECT_EQ(await(readSetting(db, kReportFooterKey)), QString());
    EXPECT_TRUE(await(readSetting(db, kReportFooterKey)).has_value());
}

TEST(ShopProfile, FailedSaveChangesNeitherDatabaseNorMemory)
{
    DatabaseFolder folder;
    storeSettings(folder, { { kShopNameKey, QStringLiteral("Old Name") }, { kShopPhoneKey, QStringLiteral("111") } });
    {
        // The third of the four writes fails.
        SQLite::Database raw = folder.raw();
        raw.exec("CREATE TRIGGER refuse_address BEFORE INSERT ON shop_settings WHEN NEW.setting_key = 'shop_address' "
                 "BEGIN SELECT RAISE(ABORT, 'address refused'); END");
    }
    AppContainer container;
    useDatabaseIn(container, folder.path());
    ShopProfileNotifier& notifier = container.read(shopProfileHolder);
    await(notifier.ensureLoaded());
    const ShopProfile before = notifier.state();

    EXPECT_THROW(await(notifier.save("New Name", "222", "Somewhere", "Footer")), DatabaseException);
    EXPECT_EQ(notifier.state(), before);
    AppDatabase& db = container.read(appDatabaseHolder);
    EXPECT_EQ(await(readSetting(db, kShopNameKey)), QStringLiteral("Old Name"));
    EXPECT_EQ(await(readSetting(db, kShopPhoneKey)), QStringLiteral("111"));
}

TEST(ShopProfile, UnavailableDatabaseStillCompletesTheLoadAndFailsTheSave)
{
    testing::UncreatableFolder folder;
    AppContainer container;
    useDatabaseIn(container, folder.path());
    ShopProfileNotifier& notifier = container.read(shopProfileHolder);
    await(notifier.ensureLoaded());
    EXPECT_EQ(notifier.state(), ShopProfile {});
    EXPECT_THROW(await(notifier.save("Name", "1", "Here", "Footer")), DatabaseException);
    EXPECT_EQ(notifier.state(), ShopProfile {});
}

} // namespace
} // namespace brenvik
