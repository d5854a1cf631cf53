#include "base/app_localizations.h"
#include "base/start_locale.h"
#include "app/startup.h"
#include "scan/ui/quick_scan_page.h"
#include "data/app_database.h"
#include "data/settings_store.h"

#include "testing/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

void storeLocale(const QString& folder, const QString& value)
{
    AppDatabase database(openAppDatabase(folder));
    testing::await(upsertSetting(database, QString(kAppLocaleKey), value));
    testing::await(database.close());
}

// The scan screens come before the documents: the program's own state is what
// gives the dashboard's "Print report" its print flow.
TEST(ProgramState, DashboardPrintsThroughTheInspectionReport)
{
    const std::unique_ptr<AppContainer> container = makeAppContainer(QStringLiteral("en"));
    const ReportPrinter print = container->read(reportPrinterHolder).value();
    ASSERT_TRUE(static_cast<bool>(print));
    // The inspection report's printer is the one that needs the program's
    // window around the screen it prints from; a loose widget has none.
    QWidget loose;
    try {
        testing::await(print(&loose, DeviceSnapshot {}));
        ADD_FAILURE() << "printed from a screen outside the program's window";
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("printInspectionReport"));
    }
    AppContainer bare;
    EXPECT_FALSE(static_cast<bool>(bare.read(reportPrinterHolder).value()));
}

// Likewise the parts audit comes after the dashboard: the program's state
// hands it the banner of changed parts.
TEST(ProgramState, DashboardShowsThePartsChangedBanner)
{
    const std::unique_ptr<AppContainer> container = makeAppContainer(QStringLiteral("en"));
    const PartsBannerFactory& banner = container->read(partsBannerHolder).value();
    ASSERT_TRUE(static_cast<bool>(banner));
    AppContainer bare;
    EXPECT_FALSE(static_cast<bool>(bare.read(partsBannerHolder).value()));
}

TEST(SavedLocale, ReadThroughItsOwnConnection)
{
    QTemporaryDir folder;
    EXPECT_EQ(testing::await(readSavedLocale(folder.path())), std::nullopt) << "fresh database, nothing saved";
    storeLocale(folder.path(), QStringLiteral("en"));
    EXPECT_EQ(testing::await(readSavedLocale(folder.path())), QStringLiteral("en"));
}

TEST(SavedLocale, ADatabaseThatCannotOpenCountsAsAbsent)
{
    QTemporaryDir folder;
    // A folder where the database file should be: SQLite cannot open it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("brenvik.sqlite")));
    EXPECT_EQ(testing::await(readSavedLocale(folder.path())), std::nullopt);

    QTemporaryDir garbage;
    QFile file(QDir(garbage.path()).filePath(QStringLiteral("brenvik.sqlite")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_EQ(testing::await(readSavedLocale(garbage.path())), std::nullopt);
}

TEST(SavedLocale, BadSourcesStillStartInASupportedLanguage)
{
    QTemporaryDir folder;
    storeLocale(folder.path(), QStringLiteral("fr"));
    QFile lang(QDir(folder.path()).filePath(QStringLiteral("brenvik.lang")));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    lang.write("\xc3\x28"); // not UTF-8
    lang.close();
    const QString exe = QDir(folder.path()).filePath(QStringLiteral("brenvik.exe"));
    StartLocaleSources sources {
        [exe] { return readInstallLocation(exe); },
        [path = folder.path()] { return readSavedLocale(path); },
        [] { return std::optional<QString>(QStringLiteral("\x01\x02")); }, // a registry value that names nothing
        [] { return QStringList {QStringLiteral("ar-SA")}; },
    };
    EXPECT_EQ(testing::await(resolveStartLocale(sources)), QStringLiteral("ar"));
    sources.preferredUiLanguages = [] { return QStringList(); };
    EXPECT_EQ(testing::await(resolveStartLocale(sources)), QStringLiteral("en"));
}

} // namespace
} // namespace brenvik
