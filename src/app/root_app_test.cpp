#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/install_location.h"
#include "base/locale_notifier.h"
#include "base/start_locale.h"
#include "base/theme_mode.h"
#include "app/navigation_rail.h"
#include "app/placeholder_page.h"
#include "app/root_app.h"
#include "network/net_meter_controller.h"
#include "app/settings_page.h"
#include "app/shell_scaffold.h"
#include "app/startup.h"
#include "app/app_pages.h"
#include "data/app_database.h"
#include "data/settings_store.h"
#include "data/shop_profile.h"
#include "base/settings_access.h"
#include "rescue/sealed_file.h"
#include "ui_kit/ui/toggle_switch.h"

#include "testing/test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QToolButton>

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

// A marker page standing for a later subsystem's own page.
class RegisteredPage : public QWidget {
public:
    explicit RegisteredPage(QString deviceId) : deviceId(std::move(deviceId)) { }
    QString deviceId;
};

class RootAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's own adapter: the choices land in the settings table of the database below.
        attachSettingsTable(m_container);
        m_location = readInstallLocation(QDir(m_dir.path()).filePath(QStringLiteral("brenvik.exe")));
        m_container.overrideWith(installLocationHolder,
                                 [this](AppContainer&) { return std::make_unique<ValueHolder<InstallLocation>>(m_location); });
        m_container.overrideWith(startLocaleHolder,
                                 [](AppContainer&) { return std::make_unique<ValueHolder<QString>>(QStringLiteral("en")); });
        m_container.overrideWith(appDatabaseHolder,
                                 [this](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(m_dir.path())); });
        registerAppPages(m_pages);
    }

    void TearDown() override
    {
        m_root.reset();
        applyLocale(QStringLiteral("ar"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    RootApp& open(int width = 1280)
    {
        m_root = std::make_unique<RootApp>(m_container, m_router, m_pages);
        m_root->resize(width, 820);
        m_root->show();
        settle();
        return *m_root;
    }

    void settle() { testing::await(QCoro::sleepFor(20ms)); }

    // What the next start of the program finds in the settings table, read
    // through a connection of its own as start-up reads it; none while the
    // program's connection keeps the file locked.
    std::optional<QString> storedSetting(QLatin1String key) const
    {
        try {
            AppDatabase database(openAppDatabase(m_dir.path()));
            std::optional<QString> stored = testing::await(readSetting(database, QString(key)));
            testing::await(database.close());
            return stored;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Whether the settings table comes to hold `value` under `key`; the
    // program writes it in the background.
    bool stores(QLatin1String key, const QString& value) const
    {
        return QTest::qWaitFor([&] { return storedSetting(key) == value; }, 10000);
    }

    NavigationRail* rail() const { return m_root->shell()->rail(); }

    void clickRail(int index)
    {
        QTest::mouseClick(rail()->entries()[index], Qt::LeftButton);
        settle();
    }

    QTemporaryDir m_dir;
    InstallLocation m_location;
    AppContainer m_container;
    AppRouter m_router;
    PageRegistry m_pages;
    std::unique_ptr<RootApp> m_root;
};

constexpr int kTestsEntry = 1;
constexpr int kBlueScreenEntry = 2;
constexpr int kCleanerEntry = 6;
constexpr int kSettingsEntry = 8;

TEST_F(RootAppTest, ABranchKeepsItsPageWhileAnotherIsShownAndAReselectReturnsToItsStart)
{
    open();
    clickRail(kTestsEntry);
    QWidget* tests = m_root->shell()->currentPage();
    ASSERT_NE(tests, nullptr);
    tests->setProperty("scrolledTo", 300);
    EXPECT_EQ(m_router.location(), QStringLiteral("/tests"));

    clickRail(kCleanerEntry);
    EXPECT_EQ(m_router.location(), QStringLiteral("/cleaner"));
    EXPECT_NE(m_root->shell()->currentPage(), tests);
    EXPECT_EQ(rail()->selectedIndex(), kCleanerEntry);

    clickRail(kTestsEntry);
    EXPECT_EQ(m_root->shell()->currentPage(), tests);
    EXPECT_EQ(tests->property("scrolledTo").toInt(), 300) << "the page kept its state";

    clickRail(kTestsEntry);
    EXPECT_EQ(m_router.location(), QStringLiteral("/tests"));
    EXPECT_FALSE(m_router.canPop());
    EXPECT_EQ(m_root->shell()->currentPage(), tests);
}

// Screen readers, voice control and desktop test robots offer a rail
// entry's one action, "Toggle", which toggles the entry without a click.
TEST_F(RootAppTest, ARailEntryToggledByAnAssistiveToolOpensLikeAClick)
{
    open();
    QSignalSpy selected(rail(), &NavigationRail::entrySelected);
    clickRail(kTestsEntry);
    EXPECT_EQ(selected.count(), 1) << "a click is one press";

    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(rail()->entries()[kCleanerEntry]);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->actionInterface(), nullptr);
    EXPECT_EQ(entry->actionInterface()->actionNames().value(0), QAccessibleActionInterface::toggleAction());
    entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(m_router.location(), QStringLiteral("/cleaner"));
    for (int i = 0; i < rail()->entries().size(); ++i) {
        EXPECT_EQ(rail()->entries()[i]->isChecked(), i == kCleanerEntry) << i;
    }
}

TEST_F(RootAppTest, RailPagesArePushedOverTheShellAndBackReturnsToIt)
{
    open();
    clickRail(kTestsEntry);
    ShellScaffold* shell = m_root->shell();
    clickRail(kBlueScreenEntry);
    EXPECT_EQ(m_router.location(), QStringLiteral("/details/bsod"));
    EXPECT_TRUE(m_router.canPop());
    EXPECT_NE(qobject_cast<PlaceholderPage*>(m_root->currentPage()), nullptr);

    goBackOrHome(m_root->currentPage());
    settle();
    EXPECT_EQ(m_root->currentPage(), shell) << "the same shell, not a new one";
    EXPECT_EQ(rail()->selectedIndex(), kTestsEntry) << "Blue screen is never shown selected";
}

TEST_F(RootAppTest, RegisteredPagesReplaceThePlaceholderAndGetTheirParameters)
{
    m_pages.add(QStringLiteral("/history/:deviceId/compare"),
                [](const PageContext& context) { return new RegisteredPage(context.match.param(QStringLiteral("deviceId"))); });
    open();
    m_router.push(QStringLiteral("/history/17/compare"));
    settle();
    auto* page = dynamic_cast<RegisteredPage*>(m_root->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->deviceId, QStringLiteral("17"));

    m_router.push(QStringLiteral("/history/17"));
    settle();
    EXPECT_NE(qobject_cast<PlaceholderPage*>(m_root->currentPage()), nullptr);
    m_router.pop();
    m_router.pop();
    settle();
    EXPECT_EQ(m_router.location(), QStringLiteral("/"));
}

TEST_F(RootAppTest, RailIsExtendedFrom1200PixelsAndStandsOnTheLeadingSide)
{
    open(1200);
    EXPECT_TRUE(rail()->isExtended());
    EXPECT_GE(rail()->width(), 190);
    m_root->resize(1199, 820);
    settle();
    EXPECT_FALSE(rail()->isExtended());
    EXPECT_LT(rail()->width(), 190);
    EXPECT_LT(rail()->x(), m_root->width() / 2) << "left in English";

    testing::await(m_container.read(localeHolder).setLocale(QStringLiteral("ar")));
    settle();
    EXPECT_GT(rail()->mapTo(m_root.get(), QPoint(0, 0)).x(), m_root->width() / 2) << "right in Arabic";
    EXPECT_EQ(rail()->entries()[0]->text(), QStringLiteral("الفحص السريع"));
}

TEST_F(RootAppTest, ChangingTheLanguageFollowsAtOnceAndIsStored)
{
    open();
    EXPECT_EQ(m_root->windowTitle(), QStringLiteral("Brenvik — Laptop Diagnostics & Repair"));
    EXPECT_EQ(rail()->entries()[kSettingsEntry]->text(), QStringLiteral("Settings"));

    LocaleNotifier& locale = m_container.read(localeHolder);
    testing::await(locale.setLocale(QStringLiteral("ar")));
    EXPECT_EQ(m_root->windowTitle(), QStringLiteral("Brenvik — فاحص وصيانة اللابتوبات"));
    EXPECT_EQ(rail()->entries()[kSettingsEntry]->text(), QStringLiteral("الإعدادات"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(stores(kAppLocaleKey, QStringLiteral("ar")));
    QFile file(m_location.languageFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a portable copy keeps the language beside itself";
    EXPECT_EQ(file.readAll(), QByteArray("ar"));
    file.close();

    testing::await(locale.setLocale(QStringLiteral("en")));
    EXPECT_EQ(m_root->windowTitle(), QStringLiteral("Brenvik — Laptop Diagnostics & Repair"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(stores(kAppLocaleKey, QStringLiteral("en"))) << "the later choice replaces the row";
}

TEST_F(RootAppTest, InstalledCopyWritesNoLanguageFile)
{
    QFile uninstaller(QDir(m_dir.path()).filePath(QStringLiteral("unins000.exe")));
    ASSERT_TRUE(uninstaller.open(QIODevice::WriteOnly));
    uninstaller.close();
    m_location = readInstallLocation(QDir(m_dir.path()).filePath(QStringLiteral("brenvik.exe")));
    open();
    testing::await(m_container.read(localeHolder).setLocale(QStringLiteral("ar")));
    EXPECT_TRUE(stores(kAppLocaleKey, QStringLiteral("ar")));
    EXPECT_FALSE(QFile::exists(m_location.languageFile()));
}

TEST_F(RootAppTest, SettingsPageSwitchesLanguageAndTheme)
{
    open();
    clickRail(kSettingsEntry);
    auto* settings = qobject_cast<SettingsPage*>(m_root->shell()->currentPage());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->languageSegment(QStringLiteral("en"))->isChecked());

    QTest::mouseClick(settings->languageSegment(QStringLiteral("ar")), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_container.read(localeHolder).locale(), QStringLiteral("ar"));
    EXPECT_TRUE(settings->languageSegment(QStringLiteral("ar"))->isChecked());
    EXPECT_FALSE(settings->languageSegment(QStringLiteral("en"))->isChecked());
    EXPECT_EQ(m_root->shell()->currentPage(), settings) << "the page survives the language change";

    QTest::mouseClick(settings->darkModeSwitch(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(m_container.read(themeModeHolder).isDark());
    EXPECT_TRUE(settings->darkModeSwitch()->isChecked());
    EXPECT_TRUE(currentAppTheme().isDark());
    EXPECT_TRUE(stores(kThemeModeKey, QStringLiteral("dark")));
    EXPECT_TRUE(stores(kAppLocaleKey, QStringLiteral("ar")));

    QTest::mouseClick(rail()->themeToggle(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(settings->darkModeSwitch()->isChecked()) << "the rail's toggle and the switch agree";
    EXPECT_TRUE(stores(kThemeModeKey, QStringLiteral("light")));

    // Without the native library the floating meter cannot open: the switch
    // stays off and the choice is not stored.
    ToggleSwitch* meter = settings->floatingMeterSwitch();
    ASSERT_TRUE(QTest::qWaitFor([meter] { return meter->isEnabled(); }, 5000)) << "usable once the meter's settings are read";
    QTest::mouseClick(meter, Qt::LeftButton);
    settle();
    EXPECT_FALSE(meter->isChecked());
    EXPECT_TRUE(m_container.read(netMeterControllerHolder).state().startFailed);
    EXPECT_EQ(testing::await(readSetting(m_container.read(appDatabaseHolder), QString(kNetOverlayEnabledKey))), std::nullopt);
}

TEST_F(RootAppTest, SaveWaitsForTheStoredShopDetailsAndStoresTrimmedTexts)
{
    {
        AppDatabase database(openAppDatabase(m_dir.path()));
        testing::await(upsertSetting(database, QString(kShopNameKey), QStringLiteral("Cedar Repairs")));
        testing::await(database.close());
    }
    open();
    m_router.go(QStringLiteral("/settings"));
    auto* settings = qobject_cast<SettingsPage*>(m_root->shell()->currentPage());
    ASSERT_NE(settings, nullptr);
    // Built before the profile has loaded: nothing to save over the stored details yet.
    EXPECT_FALSE(settings->saveButton()->isEnabled());
    testing::await(m_container.read(shopProfileHolder).ensureLoaded());
    EXPECT_TRUE(settings->saveButton()->isEnabled());
    EXPECT_EQ(settings->shopField(0)->text(), QStringLiteral("Cedar Repairs"));

    settings->shopField(0)->setText(QStringLiteral("  Cedar Repairs & Sons "));
    settings->shopField(1)->setText(QStringLiteral(" 0791 234 567"));
    settings->shopField(3)->setText(QStringLiteral("   "));
    testing::await(settings->save());
    const ShopProfile& saved = m_container.read(shopProfileHolder).state();
    EXPECT_EQ(saved.shopName, QStringLiteral("Cedar Repairs & Sons"));
    EXPECT_EQ(saved.phone, QStringLiteral("0791 234 567"));
    EXPECT_EQ(saved.reportFooter, QString());
    EXPECT_EQ(testing::await(readSetting(m_container.read(appDatabaseHolder), QString(kReportFooterKey))), QString());
    auto* message = m_root->findChild<QLabel*>(QStringLiteral("transientMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().endsWith(QStringLiteral("Saved")));

    // Later changes of the profile leave what is being typed alone.
    settings->shopField(2)->setText(QStringLiteral("typing…"));
    testing::await(m_container.read(shopProfileHolder).load());
    EXPECT_EQ(settings->shopField(2)->text(), QStringLiteral("typing…"));
}

TEST_F(RootAppTest, TheRescuePassPhraseIsSetMaskedAndPutBackToTheDefault)
{
    open();
    m_router.go(QStringLiteral("/settings"));
    auto* settings = qobject_cast<SettingsPage*>(m_root->shell()->currentPage());
    ASSERT_NE(settings, nullptr);
    const auto stateIs = [&](const QString& text) {
        return QTest::qWaitFor(
            [&] { return settings->passphraseState()->isVisibleTo(settings) && settings->passphraseState()->text() == text; }, 10000);
    };
    const AppLocalizations& l = localizationOf(settings);
    EXPECT_TRUE(stateIs(l.settingsRescuePassphraseDefault()));
    EXPECT_EQ(settings->passphraseField()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(settings->setPassphraseButton()->isEnabled()) << "nothing typed";
    EXPECT_FALSE(settings->defaultPassphraseButton()->isEnabled()) << "the default is already in force";

    settings->passphraseField()->setText(QStringLiteral("  Cedar Repairs 2026 "));
    EXPECT_TRUE(settings->setPassphraseButton()->isEnabled());
    testing::await(settings->setPassphrase());
    EXPECT_EQ(testing::await(readSetting(m_container.read(appDatabaseHolder), QString(kRescueSealPassphraseKey))),
              QStringLiteral("Cedar Repairs 2026"));
    EXPECT_EQ(settings->passphraseField()->text(), QString()) << "the phrase does not stay on screen";
    EXPECT_TRUE(stateIs(l.settingsRescuePassphraseOwn()));
    EXPECT_TRUE(settings->defaultPassphraseButton()->isEnabled());
    const SettingsAccess access = m_container.read(settingsAccessHolder).value();
    const QByteArray sealed = testing::await(sealBytes(access, QByteArrayLiteral("profile")));
    EXPECT_EQ(openSealedWithKey(sealingKeyFromPhrase(QStringLiteral("Cedar Repairs 2026")), sealed), QByteArrayLiteral("profile"));

    // A page opened later knows the phrase is set but never shows it.
    m_router.go(QStringLiteral("/"));
    m_router.go(QStringLiteral("/settings"));
    auto* reopened = qobject_cast<SettingsPage*>(m_root->shell()->currentPage());
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened->passphraseState()->text() == l.settingsRescuePassphraseOwn(); }, 10000));
    EXPECT_EQ(reopened->passphraseField()->text(), QString());
    for (const QLabel* label : m_root->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QStringLiteral("Cedar Repairs 2026")));
    }

    testing::await(reopened->useDefaultPassphrase());
    EXPECT_EQ(testing::await(readSetting(m_container.read(appDatabaseHolder), QString(kRescueSealPassphraseKey))), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened->passphraseState()->text() == l.settingsRescuePassphraseDefault(); }, 10000));
    const QByteArray underDefault = testing::await(sealBytes(access, QByteArrayLiteral("profile")));
    EXPECT_EQ(openSealedWithKey(sealingKeyFromPhrase(QString(kDefaultRescueSealPassphrase)), underDefault), QByteArrayLiteral("profile"));
}

TEST_F(RootAppTest, RescueKitOpensOverTheDashboardAfterTheFirstFrame)
{
    m_root = std::make_unique<RootApp>(m_container, m_router, m_pages);
    openRescueKitAfterFirstFrame(*m_root);
    QSignalSpy framed(m_root.get(), &RootApp::firstFrameShown);
    m_root->resize(1280, 820);
    m_root->show();
    ASSERT_TRUE(framed.wait(2000));
    settle();
    ASSERT_EQ(m_router.stack().size(), 2u);
    EXPECT_EQ(m_router.stack()[0].match.location, QStringLiteral("/"));
    EXPECT_EQ(m_router.location(), QStringLiteral("/details/rescue-kit"));
    goBackOrHome(m_root->currentPage());
    EXPECT_EQ(m_router.location(), QStringLiteral("/"));
}

TEST_F(RootAppTest, MainWindowIsSizedAndTitled)
{
    RootApp& root = open();
    applyLocale(QStringLiteral("en"));
    configureMainWindow(root);
    EXPECT_EQ(root.size(), QSize(1280, 820));
    EXPECT_EQ(root.minimumSize(), QSize(1100, 700));
    EXPECT_EQ(root.windowTitle(), QStringLiteral("Brenvik — Laptop Diagnostics & Repair"));
}

} // namespace
} // namespace brenvik
