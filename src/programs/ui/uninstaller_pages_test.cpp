#include "base/window_container.h"
#include "data/app_database.h"
#include "programs/installed_programs_notifier.h"
#include "programs/removed_apps.h"
#include "programs/ui/confirm_program_removal_dialog.h"
#include "programs/ui/leftovers_dialog.h"
#include "programs/ui/programs_pages_test_support.h"
#include "programs/ui/removed_apps_page.h"
#include "programs/ui/uninstall_apps_page.h"
#include "programs/ui/uninstall_flow.h"
#include "system/ui/question_dialog.h"
#include "testing/test_support.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/status_chip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::await;

const QColor kAmber { 0xF5, 0x9E, 0x0B };
const QColor kCyan { 0x0E, 0x74, 0x90 };
const QColor kGreen { 0x16, 0xA3, 0x4A };

// A silent classic program, a sensitive driver, a machine-wide program, a
// stuck entry and a protected Store package.
const char* const kPrograms = R"({"apps": [
    {"id": "k:zip", "name": "7-Zip 23.01", "publisher": "Igor Pavlov", "version": "23.01", "sizeBytes": 1572864, "scope": "currentUser",
     "bits": 64, "kind": "exe", "uninstallCommand": "\"C:\\Zip\\unins000.exe\"", "quietUninstallCommand": "\"C:\\Zip\\unins000.exe\" /S",
     "registryKeyPath": "HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zip", "installDate": "20230509",
     "installLocation": "C:\\Zip"},
    {"id": "k:rtk", "name": "Realtek Audio Driver", "publisher": "Realtek Semiconductor Corp.", "scope": "currentUser", "bits": 32,
     "kind": "exe", "uninstallCommand": "\"C:\\Rtk\\uninst.exe\"", "registryKeyPath": "HKCU:\\Software\\X\\rtk"},
    {"id": "k:vlc", "name": "VLC media player", "scope": "machine", "bits": 64, "kind": "exe",
     "uninstallCommand": "\"C:\\VLC\\uninstall.exe\"", "registryKeyPath": "HKLM:\\SOFTWARE\\X\\vlc"},
    {"id": "k:ghost", "name": "Ghost Tool", "scope": "machine", "bits": 64, "kind": "exe", "registryKeyPath": "HKLM:\\SOFTWARE\\X\\ghost"}
]})";

class UninstallerPagesTest : public testing::ProgramsPageTest {
protected:
    void SetUp() override
    {
        ProgramsPageTest::SetUp();
        ASSERT_TRUE(m_data.isValid());
        const QString folder = m_data.path();
        m_container.overrideWith(appDatabaseHolder, [folder](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(folder)); });
        attachContainer(&m_window, m_container);
        // The healthy laptop's environment and drives, so that the leftover
        // scans apply their safety rules to a real sandbox.
        copyProfile(u"healthy-laptop"_s);
        reply(u"probes/installed_apps_snapshot"_s, kPrograms);
        reply(u"probes/app_icons_snapshot"_s, R"({"icons": []})");
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget) != nullptr) {
                widget->close();
            }
        }
        await(m_container.read(appDatabaseHolder).close());
        ProgramsPageTest::TearDown();
    }

    void setElevated(bool on) const
    {
        QFile file(profileFolder() + u"/windows.json"_s);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Json windows = Json::parse(file.readAll().toStdString());
        file.close();
        windows["elevated"] = on;
        writeProfileFile(u"windows.json"_s, QByteArray::fromStdString(windows.dump()));
    }

    UninstallAppsPage* shownPage()
    {
        auto* page = show<UninstallAppsPage>();
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_container.read(installedProgramsHolder).state().hasData(); }, 20000));
        return page;
    }

    InstalledProgram programNamed(const QString& name)
    {
        for (const InstalledProgram& p : m_container.read(installedProgramsHolder).state().value()) {
            if (p.name == name) {
                return p;
            }
        }
        ADD_FAILURE() << "no program " << name.toStdString();
        return {};
    }

    template <typename Dialog> static Dialog* openDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    template <typename Dialog> static Dialog* waitForDialog()
    {
        Dialog* found = nullptr;
        static_cast<void>(QTest::qWaitFor([&found] { return (found = openDialog<Dialog>()) != nullptr; }, 20000));
        return found;
    }

    QString transientMessage() const
    {
        const auto* label = m_window.findChild<ScreenLabel*>(u"transientMessage"_s);
        return label != nullptr && label->isVisible() ? label->screenText() : QString();
    }

    std::vector<RemovedApp> loggedRows() { return await(removedAppsNewestFirst(m_container.read(appDatabaseHolder))); }

    QTemporaryDir m_data;
};

struct FlowCase {
    const char* label;
    const char* reply;
    const char* scan; // nullptr: the scan fails
    bool scanned;
    bool logged;
    bool leftoversDialog;
    std::optional<QColor> dialogColour; // none: a notice
    const char* shown;
};

TEST_F(UninstallerPagesTest, TheFlowScansRecordsAndShowsByTheOutcome)
{
    setElevated(true);
    UninstallAppsPage* page = shownPage();
    const InstalledProgram zip = programNamed(u"7-Zip 23.01"_s);
    const char* noItems = R"({"items": [], "guarded": []})";
    const char* oneItem = R"({"items": [{"type": "file_dir", "path": "C:\\Users\\Omar\\AppData\\Roaming\\Acme Player", "confidence": "high",
                                         "reason": "product_dir"}], "guarded": []})";
    const FlowCase cases[] = {
        { "removed, nothing left", R"({"ok": true, "exitCode": 0, "removed": true})", noItems, true, true, false, std::nullopt,
            "The program was removed" },
        { "removed with a leftover", R"({"ok": true, "exitCode": 0, "removed": true})", oneItem, true, true, true, std::nullopt,
            "The program was removed" },
        { "exit 0 but still listed", R"({"ok": true, "exitCode": 0, "removed": false})", noItems, false, false, false, std::nullopt,
            "The uninstaller finished, but the program still shows up — the removal may still be in progress. Rescan in a moment to confirm." },
        { "own window", R"({"ok": true, "launched": true})", noItems, false, false, false, kCyan,
            "The program’s own uninstall window has opened — complete its steps, then press “Rescan” to refresh the list." },
        { "3010 still listed", R"({"ok": true, "exitCode": 3010, "removed": false})", noItems, false, false, false, kAmber,
            "Removed — a restart is needed to complete it." },
        { "3010 removed", R"({"ok": true, "exitCode": 3010, "removed": true})", noItems, true, true, false, kAmber,
            "Removed — a restart is needed to complete it." },
        { "removed, scan fails", R"({"ok": true, "exitCode": 0, "removed": true})", nullptr, true, true, false, std::nullopt,
            "The program was removed" },
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.label);
        reply(u"actions/uninstall_app"_s, c.reply);
        if (c.scan != nullptr) {
            QFile::remove(profileFolder() + u"/scripts/probes/scan_leftovers.error"_s);
            reply(u"probes/scan_leftovers"_s, c.scan);
        } else {
            writeProfileFile(u"scripts/probes/scan_leftovers.error"_s, "Access is denied.");
        }
        const std::size_t scansBefore = requestsOf("probes/scan_leftovers.ps1").size();
        // Each case reads its own row back.
        for (const RemovedApp& old : loggedRows()) {
            await(deleteRemovedApp(m_container.read(appDatabaseHolder), old.id));
        }
        const std::size_t rowsBefore = 0;

        bool done = false;
        [](QWidget* context, InstalledProgram program, bool* finished) -> QCoro::Task<void> {
            co_await uninstallFlow(context, program);
            *finished = true;
        }(page, zip, &done);
        auto* confirm = waitForDialog<ConfirmProgramRemovalDialog>();
        ASSERT_NE(confirm, nullptr);
        EXPECT_TRUE(confirm->silent()) << "a program with a quiet command starts silent";
        confirm->uninstallButton()->click();
        if (c.leftoversDialog) {
            auto* leftovers = waitForDialog<LeftoversDialog>();
            ASSERT_NE(leftovers, nullptr);
            EXPECT_EQ(loggedRows().size(), rowsBefore) << "the row is written after the leftovers dialog closes";
            leftovers->closeButton()->click();
        }
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
        EXPECT_EQ(requestsOf("actions/uninstall_app.ps1").back()["parameters"]["Silent"], "true");
        EXPECT_EQ(requestsOf("probes/scan_leftovers.ps1").size(), scansBefore + (c.scanned ? 1 : 0));
        if (c.logged) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return loggedRows().size() == rowsBefore + 1; }, 10000));
            const RemovedApp row = loggedRows().front();
            EXPECT_EQ(row.displayName, u"7-Zip 23.01"_s);
            EXPECT_EQ(row.installLocation, u"C:\\Zip"_s);
            EXPECT_EQ(row.lastScanJson.empty(), c.scan == nullptr);
            EXPECT_EQ(row.lastScannedAt.has_value(), c.scan != nullptr);
        } else {
            QTest::qWait(50);
            EXPECT_EQ(loggedRows().size(), rowsBefore);
        }
        if (c.dialogColour) {
            auto* outcome = waitForDialog<UninstallOutcomeDialog>();
            ASSERT_NE(outcome, nullptr);
            EXPECT_EQ(outcome->verdictColor(), *c.dialogColour);
            EXPECT_EQ(outcome->message(), QString::fromUtf8(c.shown));
            outcome->accept();
        } else {
            EXPECT_EQ(transientMessage(), QString::fromUtf8(c.shown));
            EXPECT_EQ(openDialog<UninstallOutcomeDialog>(), nullptr);
        }
    }
}

TEST_F(UninstallerPagesTest, AFailingLogInsertIsIgnoredAndTheOutcomeStillShows)
{
    setElevated(true);
    UninstallAppsPage* page = shownPage();
    reply(u"actions/uninstall_app"_s, R"({"ok": true, "exitCode": 0, "removed": true})");
    reply(u"probes/scan_leftovers"_s, R"({"items": [], "guarded": []})");
    // A closed database refuses every statement.
    await(m_container.read(appDatabaseHolder).close());
    bool done = false;
    [](QWidget* context, InstalledProgram program, bool* finished) -> QCoro::Task<void> {
        co_await uninstallFlow(context, program);
        *finished = true;
    }(page, programNamed(u"7-Zip 23.01"_s), &done);
    auto* confirm = waitForDialog<ConfirmProgramRemovalDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->uninstallButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
    EXPECT_EQ(transientMessage(), u"The program was removed"_s);
}

TEST_F(UninstallerPagesTest, AFailedListShowsTheBannerWithRetryAndTheHeaderStaysUsable)
{
    setElevated(true);
    QFile::remove(profileFolder() + u"/scripts/probes/installed_apps_snapshot.json"_s);
    writeProfileFile(u"scripts/probes/installed_apps_snapshot.error"_s, "Access is denied.");
    auto* page = show<UninstallAppsPage>();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_container.read(installedProgramsHolder).state().hasError(); }, 20000));
    QTest::qWait(50);
    auto* banner = page->findChild<MessageBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->retryButton(), nullptr);
    EXPECT_TRUE(page->searchField()->isEnabled());
    EXPECT_TRUE(page->chip(AppFilter::store)->isEnabled());

    QFile::remove(profileFolder() + u"/scripts/probes/installed_apps_snapshot.error"_s);
    reply(u"probes/installed_apps_snapshot"_s, kPrograms);
    banner->retryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->model().rows().size() == 4U; }, 20000));
}

TEST_F(UninstallerPagesTest, ACancelledConfirmationRunsNothing)
{
    setElevated(true);
    UninstallAppsPage* page = shownPage();
    bool done = false;
    [](QWidget* context, InstalledProgram program, bool* finished) -> QCoro::Task<void> {
        co_await uninstallFlow(context, program);
        *finished = true;
    }(page, programNamed(u"VLC media player"_s), &done);
    auto* confirm = waitForDialog<ConfirmProgramRemovalDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->silentBox(), nullptr) << "no quiet command, no silent box";
    EXPECT_TRUE(confirm->notes().contains(u"Installed for all users — removal requires administrator rights."_s));
    EXPECT_TRUE(confirm->notes().contains(
        u"This program will open its own uninstall window — complete its steps, then come back and press “Rescan”."_s));
    confirm->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    EXPECT_TRUE(requestsOf("actions/uninstall_app.ps1").empty());
}

TEST_F(UninstallerPagesTest, ASensitiveProgramNeedsTheAcknowledgement)
{
    setElevated(true);
    shownPage();
    ConfirmProgramRemovalDialog dialog(programNamed(u"Realtek Audio Driver"_s), {}, &m_window);
    EXPECT_FALSE(dialog.uninstallButton()->isEnabled());
    ASSERT_NE(dialog.acknowledgeBox(), nullptr);
    dialog.acknowledgeBox()->box()->click();
    EXPECT_TRUE(dialog.uninstallButton()->isEnabled());
    dialog.acknowledgeBox()->box()->click();
    EXPECT_FALSE(dialog.uninstallButton()->isEnabled());
    dialog.setAcknowledged(std::nullopt);
    EXPECT_FALSE(dialog.acknowledged());
    EXPECT_EQ(dialog.notes().front(),
        u"This is a sensitive component (a driver, runtime or security software). Other programs that depend on it may stop working, and "
        "some hardware may lose its driver."_s);
    EXPECT_EQ(dialog.confirmation(), RemovalConfirmation { false });

    ConfirmProgramRemovalDialog quiet(programNamed(u"7-Zip 23.01"_s), {}, &m_window);
    EXPECT_EQ(quiet.confirmation(), RemovalConfirmation { true });
    quiet.silentBox()->box()->click();
    EXPECT_EQ(quiet.confirmation(), RemovalConfirmation { false });
    EXPECT_EQ(quiet.detailLines(),
        (QStringList { u"Publisher: Igor Pavlov"_s, u"Version: 23.01"_s, u"Estimated size: 1.5 MB"_s, u"Install path: C:\\Zip"_s }));
}

TEST_F(UninstallerPagesTest, RowsSummaryAndTheAdministratorNotice)
{
    setElevated(false);
    UninstallAppsPage* page = shownPage();
    ASSERT_NE(page->rightsNotice(), nullptr);
    const auto& rows = page->model().rows();
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].title, u"7-Zip 23.01"_s);
    EXPECT_EQ(rows[0].subtitle, u"Igor Pavlov — v23.01 — 1.5 MB — Installed 2023/05/09"_s);
    EXPECT_EQ(rows[0].trailing, ProgramTrailing::uninstall);
    EXPECT_EQ(rows[2].title, u"Realtek Audio Driver"_s);
    ASSERT_EQ(rows[2].badges.size(), 2U);
    EXPECT_EQ(rows[2].badges[0].first, u"Sensitive"_s);
    EXPECT_EQ(rows[2].badges[1].first, u"32-bit"_s);
    EXPECT_EQ(rows[3].title, u"VLC media player"_s);
    EXPECT_EQ(rows[3].trailing, ProgramTrailing::adminIcon) << "machine-wide without administrator rights";
    EXPECT_EQ(rows[1].title, u"Ghost Tool"_s);
    EXPECT_EQ(rows[1].trailing, ProgramTrailing::forceRemove) << "a stuck entry keeps Force remove";
    EXPECT_EQ(page->summaryText(), u"4 programs — estimated size 1.5 MB"_s);

    page->searchField()->setText(u"zip"_s);
    emit page->searchField()->textEdited(u"zip"_s);
    EXPECT_EQ(page->summaryText(), u"1 program — estimated size 1.5 MB"_s);
    EXPECT_TRUE(page->clearAction()->isVisible());
    page->searchField()->setText(u"nothing like it"_s);
    emit page->searchField()->textEdited(u"nothing like it"_s);
    EXPECT_EQ(page->summaryText(), u"0 programs"_s);
    EXPECT_EQ(page->listMessage(), u"No program matches the search"_s);
    page->clearAction()->trigger();
    EXPECT_EQ(page->searchField()->text(), QString());
    EXPECT_EQ(page->model().rows().size(), 4U);

    page->chip(AppFilter::machine)->click();
    EXPECT_EQ(page->model().rows().size(), 2U);
    EXPECT_TRUE(page->chip(AppFilter::machine)->isChecked());
    EXPECT_FALSE(page->chip(AppFilter::all)->isChecked());
}

TEST_F(UninstallerPagesTest, FiveHundredProgramsAreRowsOfAModelAndTheirIconsAreAskedFor)
{
    setElevated(true);
    Json apps = Json::array();
    for (int i = 0; i < 500; ++i) {
        apps.push_back({ { "id", "k:" + std::to_string(i) }, { "name", "Program " + std::to_string(1000 + i) }, { "kind", "exe" },
            { "scope", "currentUser" }, { "uninstallCommand", "\"C:\\P\\u.exe\"" }, { "sizeBytes", 1024 } });
    }
    reply(u"probes/installed_apps_snapshot"_s, QByteArray::fromStdString(Json { { "apps", apps } }.dump()));
    UninstallAppsPage* page = shownPage();
    ASSERT_EQ(page->model().rows().size(), 500U);
    EXPECT_EQ(page->summaryText(), u"500 programs — estimated size 500.0 KB"_s);
    EXPECT_TRUE(page->listView()->viewport()->findChildren<QWidget*>().isEmpty()) << "no widget per row";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !requestsOf("probes/app_icons_snapshot.ps1").empty(); }, 20000));

    // A fresh list asks again, for the programs not asked for yet.
    apps.push_back({ { "id", "k:new" }, { "name", "Zeta" }, { "kind", "exe" }, { "scope", "currentUser" } });
    reply(u"probes/installed_apps_snapshot"_s, QByteArray::fromStdString(Json { { "apps", apps } }.dump()));
    page->rescanButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->model().rows().size() == 501U; }, 20000));
    const auto askedForTheNewOne = [this] {
        for (const Json& request : requestsOf("probes/app_icons_snapshot.ps1")) {
            if (request["parameters"]["TargetsJson"].get<std::string>().find("\"k:new\"") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(askedForTheNewOne, 60000));
}

TEST_F(UninstallerPagesTest, WhileAnUninstallRunsEveryActionWaits)
{
    setElevated(true);
    UninstallAppsPage* page = shownPage();
    writeProfileFile(u"scripts/actions/uninstall_app.replies.json"_s, R"({"delayMs": 1500, "json": {"ok": true, "exitCode": 0, "removed": false}})");
    EXPECT_TRUE(page->busyText().isEmpty());

    // The row's own button starts the flow.
    const int zipRow = 0;
    QTest::mouseClick(page->listView()->viewport(), Qt::LeftButton, {}, page->trailingRectOf(zipRow).center());
    auto* confirm = waitForDialog<ConfirmProgramRemovalDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->uninstallButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return !page->busyText().isEmpty(); }, 10000));
    EXPECT_EQ(page->busyText(), u"Uninstalling: 7-Zip 23.01"_s);
    EXPECT_FALSE(page->rescanButton()->isEnabled());
    EXPECT_FALSE(page->restorePointBox()->isEnabled());
    for (const ProgramRowView& row : page->model().rows()) {
        SCOPED_TRACE(row.title.toStdString());
        if (row.program.name == u"7-Zip 23.01"_s) {
            EXPECT_EQ(row.trailing, ProgramTrailing::spinner);
        } else if (row.trailing == ProgramTrailing::uninstall || row.trailing == ProgramTrailing::forceRemove) {
            EXPECT_FALSE(row.enabled);
        }
    }
    // A press on another row's button meanwhile starts nothing.
    QTest::mouseClick(page->listView()->viewport(), Qt::LeftButton, {}, page->trailingRectOf(1).center());
    QTest::qWait(100);
    EXPECT_EQ(openDialog<ConfirmProgramRemovalDialog>(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([page] { return page->busyText().isEmpty(); }, 20000));
    EXPECT_TRUE(page->rescanButton()->isEnabled());
    EXPECT_TRUE(page->restorePointBox()->isEnabled());
    EXPECT_EQ(requestsOf("actions/uninstall_app.ps1").size(), 1U);
}

TEST_F(UninstallerPagesTest, AForcedRemovalWithNothingFoundTellsSoAndRefreshesTheList)
{
    setElevated(true);
    UninstallAppsPage* page = shownPage();
    reply(u"probes/scan_leftovers"_s, R"({"items": [], "guarded": []})");
    const std::size_t reads = requestsOf("probes/installed_apps_snapshot.ps1").size();
    bool done = false;
    [](QWidget* context, InstalledProgram program, bool* finished) -> QCoro::Task<void> {
        co_await forceRemoveFlow(context, program);
        *finished = true;
    }(page, programNamed(u"Ghost Tool"_s), &done);
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
    EXPECT_EQ(transientMessage(), u"No forced leftovers remain — the entry is clean."_s);
    EXPECT_EQ(requestsOf("probes/scan_leftovers.ps1").back()["parameters"]["IncludeUninstallKey"], "true");
    EXPECT_EQ(requestsOf("probes/installed_apps_snapshot.ps1").size(), reads + 1);
    EXPECT_TRUE(loggedRows().empty()) << "a forced removal writes no row";
}

class RemovedAppsPageTest : public UninstallerPagesTest {
protected:
    void addRow(const char* id, const char* name, const char* scanJson, int minutesAgo, const char* publisher = "")
    {
        RemovedAppsCompanion row = RemovedAppsCompanion::insert(QString::fromUtf8(id), QString::fromUtf8(name),
            QDateTime::currentDateTime().addSecs(-60 * minutesAgo));
        row.lastScanJson = std::string(scanJson);
        row.publisher = QString::fromUtf8(publisher);
        row.installLocation = u"C:\\Program Files\\"_s + QString::fromUtf8(name);
        await(insertRow(m_container.read(appDatabaseHolder), row));
    }

    RemovedAppsPage* shownLog(int rows)
    {
        auto* page = show<RemovedAppsPage>();
        EXPECT_TRUE(QTest::qWaitFor([page, rows] { return page->rows().size() == rows; }, 20000));
        return page;
    }
};

TEST_F(RemovedAppsPageTest, BadgesCountTheStoredLeftovers)
{
    const char* item = R"({"type":"file_dir","path":"C:\\A%1"})";
    const QString three = u"{\"items\":[%1,%2,%3],\"guarded\":0}"_s.arg(QString::fromUtf8(item).arg(1), QString::fromUtf8(item).arg(2),
        QString::fromUtf8(item).arg(3));
    const std::tuple<const char*, std::string, const char*, const char*> cases[] = {
        { "e", "", "No leftovers", "لا بقايا" },
        { "n", "not json", "No leftovers", "لا بقايا" },
        { "o", R"({"items":[{"type":"file_dir","path":"C:\\A"}],"guarded":2})", "1 leftover", "1 بقايا" },
        { "t", three.toStdString(), "3 leftovers", "3 بقايا" },
    };
    int age = 1;
    for (const auto& [id, json, english, arabic] : cases) {
        RemovedApp app;
        app.lastScanJson = json;
        EXPECT_EQ(removedAppBadgeText(app, lookupAppLocalizations(QLocale(QLocale::English))), QString::fromUtf8(english)) << id;
        EXPECT_EQ(removedAppBadgeText(app, lookupAppLocalizations(QLocale(QLocale::Arabic))), QString::fromUtf8(arabic)) << id;
        addRow(id, id, json.c_str(), age++, "Acme");
    }
    RemovedAppsPage* page = shownLog(4);
    EXPECT_EQ(page->rows()[0]->badge()->label(), u"No leftovers"_s) << "newest first";
    EXPECT_EQ(page->rows()[0]->badge()->color(), kGreen);
    EXPECT_EQ(page->rows()[3]->badge()->label(), u"3 leftovers"_s);
    EXPECT_EQ(page->rows()[3]->badge()->color(), kAmber);
    EXPECT_TRUE(page->rows()[0]->detailLine().startsWith(u"\u2066Acme\u2069 · Removed: "_s));
}

TEST_F(RemovedAppsPageTest, EmptyLog)
{
    RemovedAppsPage* page = show<RemovedAppsPage>();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->bodyText().startsWith(u"No removed"_s); }, 20000));
    EXPECT_EQ(page->bodyText(),
        u"No removed programs recorded yet.\nPrograms you remove from the “Uninstall apps” screen appear here so you can rescan and clean "
        "their leftovers later."_s);
}

TEST_F(RemovedAppsPageTest, ARescanFindingNothingTurnsGreenAndStillOpensTheDialogOnce)
{
    addRow("r1", "Acme Player", R"({"items":[{"type":"file_dir","path":"C:\\A"}],"guarded":0})", 5);
    QFile::remove(profileFolder() + u"/scripts/probes/scan_leftovers.json"_s);
    writeProfileFile(u"scripts/probes/scan_leftovers.replies.json"_s, R"({"delayMs": 400, "json": {"items": [], "guarded": []}})");
    RemovedAppsPage* page = shownLog(1);
    EXPECT_EQ(page->rows()[0]->badge()->label(), u"1 leftover"_s);
    page->rows()[0]->rescanButton()->click();
    EXPECT_FALSE(page->rows()[0]->rescanButton()->isEnabled());
    page->rescan(await(removedAppsNewestFirst(m_container.read(appDatabaseHolder))).front());
    auto* dialog = waitForDialog<LeftoversDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->deleteButton()->isEnabled(), false) << "an empty result";
    ASSERT_TRUE(QTest::qWaitFor([page] { return !page->rows().isEmpty() && page->rows()[0]->badge()->label() == u"No leftovers"_s; }, 10000));
    dialog->closeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->busyIds().isEmpty(); }, 10000));
    EXPECT_EQ(requestsOf("probes/scan_leftovers.ps1").size(), 1U) << "two presses, one scan";
    const std::vector<Json> scans = requestsOf("probes/scan_leftovers.ps1");
    ASSERT_EQ(scans.size(), 1U);
    EXPECT_EQ(scans[0]["parameters"]["ProductName"], "Acme Player");
    EXPECT_EQ(scans[0]["parameters"]["Scope"], "currentUser");
    EXPECT_TRUE(await(removedAppsNewestFirst(m_container.read(appDatabaseHolder))).front().lastScannedAt);
}

TEST_F(RemovedAppsPageTest, AFailedRescanClearsTheBusyMarkAndSaysSo)
{
    addRow("r1", "Acme Player", "", 5);
    writeProfileFile(u"scripts/probes/scan_leftovers.error"_s, "Access is denied.");
    RemovedAppsPage* page = shownLog(1);
    page->rows()[0]->rescanButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->busyIds().isEmpty(); }, 20000));
    EXPECT_EQ(transientMessage(), u"Could not rescan these leftovers right now."_s);
    EXPECT_TRUE(page->rows()[0]->rescanButton()->isEnabled());
    EXPECT_EQ(await(removedAppsNewestFirst(m_container.read(appDatabaseHolder))).front().lastScanJson, "");
}

TEST_F(RemovedAppsPageTest, RemoveFromLogAsksAndTouchesNoFile)
{
    addRow("r1", "Acme Player", "", 5);
    addRow("r2", "Beta", "", 10);
    const QString file = sandboxFolder() + u"/C/Program Files/Acme Player/keep.txt"_s;
    QDir().mkpath(QFileInfo(file).path());
    QFile keep(file);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("x");
    keep.close();
    RemovedAppsPage* page = shownLog(2);

    page->rows()[0]->removeButton()->click();
    auto* ask = waitForDialog<QuestionDialog>();
    ASSERT_NE(ask, nullptr);
    ask->cancelButton()->click();
    QTest::qWait(100);
    EXPECT_EQ(page->rows().size(), 2) << "cancelled: the row stays";

    page->rows()[0]->removeButton()->click();
    ask = waitForDialog<QuestionDialog>();
    ASSERT_NE(ask, nullptr);
    ask->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->rows().size() == 1; }, 10000));
    EXPECT_EQ(page->rows()[0]->detailLine().contains(u"Removed: "_s), true);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(requestsOf("actions/delete_leftovers.ps1").empty());
}

} // namespace
} // namespace brenvik
