#include "base/app_localizations.h"
#include "base/fake_settings_test_support.h"
#include "base/install_location.h"
#include "base/locale_notifier.h"
#include "base/settings_access.h"
#include "base/start_locale.h"
#include "base/theme_mode.h"

#include "testing/test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

using testing::FakeSettings;

class SettingsHolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_settings.attachTo(m_container);
    }

    void settle() { testing::await(QCoro::sleepFor(20ms)); }

    FakeSettings m_settings;
    AppContainer m_container;
};

TEST_F(SettingsHolders, ThemeLoadsDarkOnlyForTheExactStoredText)
{
    const std::pair<std::optional<QString>, ThemeMode> cases[] = {
        {QStringLiteral("dark"), ThemeMode::dark},
        {QStringLiteral("Dark"), ThemeMode::light},
        {QStringLiteral("light"), ThemeMode::light},
        {std::nullopt, ThemeMode::light},
    };
    for (const auto& [stored, expected] : cases) {
        FakeSettings settings;
        if (stored) {
            settings.values[QStringLiteral("theme_mode")] = *stored;
        }
        AppContainer container;
        settings.attachTo(container);
        ThemeModeNotifier& theme = container.read(themeModeHolder);
        EXPECT_EQ(theme.mode(), ThemeMode::light) << "light until the load completes";
        testing::await(QCoro::sleepFor(20ms));
        EXPECT_EQ(theme.mode(), expected) << stored.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST_F(SettingsHolders, ThemeStaysLightWhenTheStoreFails)
{
    m_settings.values[QStringLiteral("theme_mode")] = QStringLiteral("dark");
    m_settings.failing = true;
    ThemeModeNotifier& theme = m_container.read(themeModeHolder);
    settle();
    EXPECT_EQ(theme.mode(), ThemeMode::light);
    theme.toggle();
    settle();
    EXPECT_EQ(theme.mode(), ThemeMode::dark) << "a failed write keeps the switch for this run";
}

TEST_F(SettingsHolders, ThemeToggledTwiceQuicklyEndsAndIsStoredAsItStarted)
{
    ThemeModeNotifier& theme = m_container.read(themeModeHolder);
    settle();
    QSignalSpy spy(&theme, &Holder::changed);
    theme.toggle();
    EXPECT_TRUE(theme.isDark()) << "flips at once, before the write completes";
    theme.toggle();
    settle();
    EXPECT_EQ(theme.mode(), ThemeMode::light);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(m_settings.writes, (QStringList {"theme_mode=dark", "theme_mode=light"}));
}

TEST_F(SettingsHolders, WithoutAnAttachedStoreTheHoldersKeepTheirDefaults)
{
    AppContainer bare;
    ThemeModeNotifier& theme = bare.read(themeModeHolder);
    theme.toggle();
    testing::await(QCoro::sleepFor(5ms));
    EXPECT_TRUE(theme.isDark());
    LocaleNotifier& locale = bare.read(localeHolder);
    testing::await(locale.setLocale(QStringLiteral("en")));
    EXPECT_EQ(locale.locale(), QStringLiteral("en"));
    applyLocale(QStringLiteral("ar"));
}

class LocaleHolder : public SettingsHolders {
protected:
    void useInstall(const QString& executableName, bool withUninstaller)
    {
        const QString folder = m_dir.path();
        if (withUninstaller) {
            QFile uninstaller(QDir(folder).filePath(QStringLiteral("unins000.exe")));
            ASSERT_TRUE(uninstaller.open(QIODevice::WriteOnly));
        }
        m_location = readInstallLocation(QDir(folder).filePath(executableName));
        m_container.overrideWith(installLocationHolder,
                                 [this](AppContainer&) { return std::make_unique<ValueHolder<InstallLocation>>(m_location); });
    }

    void startIn(const QString& locale)
    {
        m_container.overrideWith(startLocaleHolder,
                                 [locale](AppContainer&) { return std::make_unique<ValueHolder<QString>>(locale); });
    }

    void TearDown() override { applyLocale(QStringLiteral("ar")); }

    QTemporaryDir m_dir;
    InstallLocation m_location;
};

TEST_F(LocaleHolder, StartsFromTheStartLocaleAndAppliesIt)
{
    startIn(QStringLiteral("en-US"));
    LocaleNotifier& locale = m_container.read(localeHolder);
    EXPECT_EQ(locale.locale(), QStringLiteral("en"));
    EXPECT_FALSE(currentAppLocalizations().isArabic());
}

TEST_F(LocaleHolder, PortableCopyStoresTheLanguageInBothPlaces)
{
    useInstall(QStringLiteral("brenvik.exe"), false);
    startIn(QStringLiteral("ar"));
    LocaleNotifier& locale = m_container.read(localeHolder);
    QSignalSpy spy(&locale, &Holder::changed);
    bool catalogueSwitchedFirst = false;
    QObject::connect(&locale, &Holder::changed, [&] { catalogueSwitchedFirst = !currentAppLocalizations().isArabic(); });

    testing::await(locale.setLocale(QStringLiteral("en")));
    EXPECT_EQ(locale.locale(), QStringLiteral("en"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(catalogueSwitchedFirst) << "watchers already see the new process-wide catalogue";
    EXPECT_EQ(m_settings.writes, QStringList {"app_locale=en"});
    QFile file(m_location.languageFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("en"));
}

TEST_F(LocaleHolder, InstalledCopyStoresOnlyTheSetting)
{
    useInstall(QStringLiteral("brenvik.exe"), true);
    startIn(QStringLiteral("en"));
    LocaleNotifier& locale = m_container.read(localeHolder);
    testing::await(locale.setLocale(QStringLiteral("ar-EG")));
    EXPECT_EQ(locale.locale(), QStringLiteral("ar"));
    EXPECT_EQ(m_settings.writes, QStringList {"app_locale=ar"});
    EXPECT_FALSE(QFile::exists(m_location.languageFile()));
}

TEST_F(LocaleHolder, ChoosingTheCurrentLanguageChangesAndWritesNothing)
{
    useInstall(QStringLiteral("brenvik.exe"), false);
    startIn(QStringLiteral("en"));
    LocaleNotifier& locale = m_container.read(localeHolder);
    QSignalSpy spy(&locale, &Holder::changed);
    testing::await(locale.setLocale(QStringLiteral("EN")));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(m_settings.writes.isEmpty());
    EXPECT_FALSE(QFile::exists(m_location.languageFile()));
}

TEST_F(LocaleHolder, AFailedStoreStillSwitchesTheLanguage)
{
    useInstall(QStringLiteral("brenvik.exe"), true);
    startIn(QStringLiteral("ar"));
    m_settings.failing = true;
    LocaleNotifier& locale = m_container.read(localeHolder);
    testing::await(locale.setLocale(QStringLiteral("en")));
    EXPECT_EQ(locale.locale(), QStringLiteral("en"));
    EXPECT_FALSE(currentAppLocalizations().isArabic());
}

} // namespace
} // namespace brenvik
