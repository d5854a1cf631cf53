#include "data/database_test_support.h"
#include "data/settings_store.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;
using testing::column;
using testing::DatabaseFolder;

TEST(SettingsStore, ReadsWhatWasWrittenLastAndTellsMissingFromEmpty)
{
    DatabaseFolder folder;
    auto database = folder.open();
    AppDatabase& db = *database;

    EXPECT_EQ(await(readSetting(db, kThemeModeKey)), std::nullopt);
    await(upsertSetting(db, kThemeModeKey, QStringLiteral("dark")));
    EXPECT_EQ(await(readSetting(db, kThemeModeKey)), QStringLiteral("dark"));
    await(upsertSetting(db, kThemeModeKey, QStringLiteral("light")));
    EXPECT_EQ(await(readSetting(db, kThemeModeKey)), QStringLiteral("light"));

    await(upsertSetting(db, kReportFooterKey, QString()));
    const std::optional<QString> footer = await(readSetting(db, kReportFooterKey));
    ASSERT_TRUE(footer.has_value()) << "an empty value is a value, not a missing row";
    EXPECT_EQ(*footer, QString());

    await(upsertSetting(db, QStringLiteral("Theme_Mode"), QStringLiteral("other")));
    EXPECT_EQ(await(readSetting(db, kThemeModeKey)), QStringLiteral("light")) << "keys are compared exactly";

    // Arabic text and quotes are stored as given.
    const QString arabic = QStringLiteral("ورشة الأمين 'للحاسوب'");
    await(upsertSetting(db, kShopNameKey, arabic));
    EXPECT_EQ(await(readSetting(db, kShopNameKey)), arabic);
    await(database->close());

    SQLite::Database raw = folder.raw(SQLite::OPEN_READONLY);
    EXPECT_EQ(column(raw, "SELECT setting_key || '=' || value FROM shop_settings ORDER BY setting_key"),
        (QStringList { "Theme_Mode=other", "report_footer=", "shop_name=" + arabic, "theme_mode=light" }));
}

} // namespace
} // namespace brenvik
