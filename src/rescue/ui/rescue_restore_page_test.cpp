#include "rescue/ui/rescue_restore_page.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// A restore holder in a state the test sets, recording the commands it gets.
class ShownRestore final : public RescueRestoreNotifier {
public:
    explicit ShownRestore(QStringList& calls)
        : RescueRestoreNotifier(
              RescueRestoreServices {
                  [&calls](QString folder) -> QCoro::Task<RescuePackageInfo> {
                      calls << QStringLiteral("read ") + folder;
                      co_return RescuePackageInfo {};
                  },
                  [&calls](QString, std::function<void(RestoreProgress)>) -> QCoro::Task<WifiRestoreResult> {
                      calls << QStringLiteral("wifi");
                      co_return WifiRestoreResult {};
                  },
                  [&calls](QString, std::function<void(RestoreProgress)>) -> QCoro::Task<DriverRestoreOutcome> {
                      calls << QStringLiteral("drivers");
                      co_return DriverRestoreOutcome { 0, std::nullopt, 1, true };
                  },
                  [&calls](QString folder) -> QCoro::Task<void> {
                      calls << QStringLiteral("handoff ") + folder;
                      throw std::runtime_error("not in a test");
                  },
                  []() -> QCoro::Task<void> { co_return; },
                  [](int) {},
              },
              true, std::nullopt)
    {
    }
    using RescueRestoreNotifier::setState;
};

RescuePackageInfo package(std::int64_t wifi = 3, std::int64_t drivers = 4)
{
    RescuePackageInfo info;
    info.path = QStringLiteral("E:\\Brenvik_Rescue_20260824_1030");
    info.machineName = QStringLiteral("LAPTOP-7");
    info.createdAt = QDateTime(QDate(2026, 8, 4), QTime(10, 30));
    info.wifiFilesReady = wifi;
    info.driverFilesReady = drivers;
    return info;
}

TEST(PackageWarningText, NamesWhatIsMissingOrTheCorruptManifest)
{
    const EnglishLocalizations l;
    RescuePackageInfo networksShort = package(11, 40);
    networksShort.expectedWifi = 12;
    networksShort.expectedDrivers = 40;
    EXPECT_EQ(packageWarningText(networksShort, l),
        QStringLiteral("Incomplete package (Networks: 11 of 12) — the USB drive was most likely removed while saving. Do not format "
                       "relying on it."));
    RescuePackageInfo bothShort = package(1, 2);
    bothShort.expectedWifi = 3;
    bothShort.expectedDrivers = 5;
    EXPECT_EQ(packageWarningText(bothShort, l),
        QStringLiteral("Incomplete package (Networks: 1 of 3 · Drivers: 2 of 5) — the USB drive was most likely removed while "
                       "saving. Do not format relying on it."));
    RescuePackageInfo corrupt = package();
    corrupt.manifestCorrupt = true;
    corrupt.expectedWifi = 3;
    EXPECT_EQ(packageWarningText(corrupt, l),
        QStringLiteral("manifest.json is corrupt — the package cannot be verified as complete. Do not format relying on it."));
    RescuePackageInfo more = package(5, 5);
    more.expectedWifi = 3;
    EXPECT_EQ(packageWarningText(more, l), QString()) << "more than expected is no warning";
    EXPECT_EQ(packageWarningText(package(), l), QString()) << "nothing expected, nothing missing";
}

class RestorePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyLocale(QStringLiteral("en"));
        window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        window.resize(1000, 900);
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QuestionDialog*>(widget) != nullptr) {
                delete widget;
            }
        }
        applyLocale(QStringLiteral("ar"));
    }

    RescueRestorePage* open(RescueRestoreState state)
    {
        notifier.setState(std::move(state));
        auto* page = new RescueRestorePage(
            notifier, [this](const QString& folder) {
                checked << folder;
                return nvidia;
            },
            [this](QWidget*, const QString& title, const QString& start, std::function<void(const QString&)> chosen) {
                pickerTitle = title;
                pickerStart = start;
                choose = std::move(chosen);
            },
            &window);
        page->resize(window.size());
        window.show();
        return page;
    }

    static RescueRestoreState loaded(bool elevated = true)
    {
        RescueRestoreState state;
        state.packagePath = package().path;
        state.package = package();
        state.isElevated = elevated;
        return state;
    }

    template <typename T = QWidget> static T* part(QWidget* page, const QString& name)
    {
        QTest::qWait(0);
        return page->findChild<T*>(name);
    }

    static QStringList texts(QWidget* widget)
    {
        QStringList found;
        if (widget == nullptr) {
            return found;
        }
        for (ScreenLabel* label : widget->findChildren<ScreenLabel*>()) {
            found << label->screenText();
        }
        return found;
    }

    static QuestionDialog* dialogNamed(const QString& name)
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible()) {
                return qobject_cast<QuestionDialog*>(widget);
            }
        }
        return nullptr;
    }

    QWidget window;
    QStringList calls;
    ShownRestore notifier { calls };
    QStringList checked;
    bool nvidia = false;
    QString pickerTitle;
    QString pickerStart = QStringLiteral("unset");
    std::function<void(const QString&)> choose;
};

TEST_F(RestorePageTest, WithoutAdministratorRightsOnlyTheWifiRestoreWorks)
{
    RescueRestoreState state = loaded(false);
    state.displayDriversRemaining = 1;
    RescueRestorePage* page = open(state);
    QWidget* drivers = part(page, QStringLiteral("driverRestoreCard"));
    ASSERT_NE(drivers, nullptr);
    auto* status = drivers->findChild<ScreenLabel*>(QStringLiteral("status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->screenText(), QStringLiteral("Requires administrator rights — restart the app elevated"));
    EXPECT_EQ(status->property("shownColor").value<QColor>(), currentAppTheme().warningText());
    EXPECT_FALSE(drivers->findChild<BusyButton*>(QStringLiteral("actionButton"))->isEnabled());
    EXPECT_FALSE(part<BusyButton>(page, QStringLiteral("displayButton"))->isEnabled());

    auto* wifi = part(page, QStringLiteral("wifiRestoreCard"))->findChild<BusyButton*>(QStringLiteral("actionButton"));
    EXPECT_EQ(wifi->text(), QStringLiteral("Restore 3 networks"));
    ASSERT_TRUE(wifi->isEnabled());
    QTest::mouseClick(wifi, Qt::LeftButton);
    EXPECT_EQ(calls, QStringList { QStringLiteral("wifi") });
}

TEST_F(RestorePageTest, ThePackageCardShowsItsWarningAndItsTiles)
{
    RescueRestoreState state = loaded();
    state.package->expectedWifi = 12;
    state.package->wifiFilesReady = 11;
    state.package->expectedDrivers = 40;
    state.package->driverFilesReady = 40;
    state.package->machineName.clear();
    state.package->createdAt.reset();
    RescueRestorePage* page = open(state);
    QWidget* card = part(page, QStringLiteral("RescuePackageCard"));
    ASSERT_NE(card, nullptr);
    const QStringList shown = texts(card);
    EXPECT_TRUE(shown.contains(QStringLiteral("⚠ Incomplete package (Networks: 11 of 12) — the USB drive was most likely removed "
                                              "while saving. Do not format relying on it.")))
        << shown.join(QLatin1Char('|')).toStdString();
    const QList<ValueTile*> tiles = card->findChildren<ValueTile*>();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[0]->shownValue(), QStringLiteral("Unnamed"));
    EXPECT_FALSE(shown.join(QLatin1Char('|')).contains(QStringLiteral("Saved on"))) << "no note without a date";
    EXPECT_EQ(tiles[1]->shownValue(), QStringLiteral("11"));

    state = loaded();
    page->deleteLater();
    page = open(state);
    EXPECT_TRUE(texts(part(page, QStringLiteral("RescuePackageCard"))).contains(QStringLiteral("Saved on 2026/08/04")));
    EXPECT_EQ(part(page, QStringLiteral("packageWarning")), nullptr);
}

TEST_F(RestorePageTest, TheBarMovesWithoutAValueUntilSomethingIsDoneAndStopsShortOfFull)
{
    const struct Case {
        RestoreProgress progress;
        QString percent;
    } cases[] = { { { 0, 10 }, QString() }, { { 10, 10 }, QStringLiteral("99%") }, { { 3, 10 }, QStringLiteral("30%") } };
    for (const Case& c : cases) {
        RescueRestoreState state = loaded();
        state.action = RestoreAction::drivers;
        state.progress = c.progress;
        RescueRestorePage* page = open(state);
        auto* bar = part<LabelledProgressBar>(page, QStringLiteral("progress"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->percentText().remove(QLatin1Char(' ')).remove(QChar(0x202F)), c.percent) << c.progress.done;
        QWidget* drivers = part(page, QStringLiteral("driverRestoreCard"));
        EXPECT_EQ(drivers->findChild<ScreenLabel*>(QStringLiteral("status"))->screenText(),
            QStringLiteral("Installing may take several minutes… do not close the app"));
        EXPECT_FALSE(part(page, QStringLiteral("wifiRestoreCard"))->findChild<BusyButton*>(QStringLiteral("actionButton"))->isBusy());
        delete page;
    }
}

TEST_F(RestorePageTest, TheGraphicsResultIsGreenOnSuccessAndRedOtherwise)
{
    DisplayDriverRestoreResult installed;
    installed.total = 2;
    installed.installed = 2;
    installed.rebootRequired = true;
    DisplayDriverRestoreResult failed;
    failed.total = 2;
    failed.failedExitCodes = { 1, 5 };
    const struct Case {
        DisplayDriverRestoreResult result;
        QString text;
        QColor color;
    } cases[] = {
        { installed, QStringLiteral("Graphics driver installed (2 of 2). Restart the computer to finish the installation."), health::good },
        { failed, QStringLiteral("2 failed (pnputil code: 1, 5)."), health::critical },
    };
    for (const Case& c : cases) {
        RescueRestoreState state = loaded();
        state.displayResult = c.result;
        state.wifiResult = RestoreMessage { QStringLiteral("3 networks ready"), true };
        RescueRestorePage* page = open(state);
        auto* line = part<ScreenLabel>(page, QStringLiteral("displayResult"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->screenText(), c.text);
        EXPECT_EQ(line->property("shownColor").value<QColor>(), c.color);
        EXPECT_EQ(part(page, QStringLiteral("displayButton")), nullptr) << "nothing remaining, no button";
        EXPECT_TRUE(texts(page).contains(QStringLiteral(
            "💡 After the restore is complete, delete the package from the USB drive — it contains passwords and keys in plain text.")));
        delete page;
    }
}

TEST_F(RestorePageTest, DriversAreInstalledOnlyAfterTheConfirmation)
{
    RescueRestorePage* page = open(loaded());
    auto* button = part(page, QStringLiteral("driverRestoreCard"))->findChild<BusyButton*>(QStringLiteral("actionButton"));
    EXPECT_EQ(button->text(), QStringLiteral("Install 4 packages"));
    QTest::mouseClick(button, Qt::LeftButton);
    QuestionDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = dialogNamed(QStringLiteral("driversConfirmation"))) != nullptr; }));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_TRUE(calls.isEmpty());

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = dialogNamed(QStringLiteral("driversConfirmation"))) != nullptr; }));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == QStringList { QStringLiteral("drivers") }; }));
}

TEST_F(RestorePageTest, TheGraphicsConfirmationWarnsOfAnNvidiaDriver)
{
    for (const bool withNvidia : { false, true }) {
        nvidia = withNvidia;
        RescueRestoreState state = loaded();
        state.displayDriversRemaining = 2;
        RescueRestorePage* page = open(state);
        QTest::mouseClick(part(page, QStringLiteral("displayButton")), Qt::LeftButton);
        QuestionDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = dialogNamed(QStringLiteral("displayConfirmation"))) != nullptr; }));
        const bool warned = texts(dialog).join(QLatin1Char('|')).contains(QStringLiteral("the package contains an NVIDIA graphics driver"));
        EXPECT_EQ(warned, withNvidia);
        EXPECT_EQ(checked.last(), package().path);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls.endsWith(QStringLiteral("handoff ") + package().path); }));
        delete page;
    }
}

TEST_F(RestorePageTest, TheFieldStartsFromThePackagePathAndABrowsedFolderIsChosen)
{
    RescueRestorePage* page = open(loaded());
    EXPECT_EQ(page->pathField()->text(), package().path);
    // What a screen reader says of the field: its label stands in another row.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page->pathField())->text(QAccessible::Name), QStringLiteral("Package folder path"));
    page->pathField()->setText(QStringLiteral("   "));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("browse")), Qt::LeftButton);
    EXPECT_EQ(pickerTitle, QStringLiteral("Choose the rescue package folder (Brenvik_Rescue_…)"));
    EXPECT_EQ(pickerStart, QString()) << "an empty field lets the dialog choose";
    ASSERT_TRUE(choose);
    choose(QStringLiteral("F:/Backups/Brenvik_Rescue_20260901_0900"));
    EXPECT_EQ(page->pathField()->text(), QStringLiteral("F:\\Backups\\Brenvik_Rescue_20260901_0900"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls.first(), QStringLiteral("read F:\\Backups\\Brenvik_Rescue_20260901_0900"));

    RescueRestoreState running = loaded();
    running.action = RestoreAction::wifi;
    notifier.setState(running);
    EXPECT_FALSE(page->pathField()->isEnabled()) << "no other package while an action runs";
}

} // namespace
} // namespace brenvik
