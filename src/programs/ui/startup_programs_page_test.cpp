#include "programs/ui/startup_programs_page.h"

#include "programs/ui/list_card.h"
#include "programs/ui/programs_pages_test_support.h"
#include "system/ui/question_dialog.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/page_column.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

const char* const kListing = R"([
    {"name": "AvastUI.exe", "command": "C:\\Avast\\AvLaunch.exe /gui", "source": "registryRun", "hive": "localMachine",
     "enabled": true, "approvedKeyPath": "HKLM:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run",
     "approvedValueName": "AvastUI.exe"},
    {"name": "Adobe ARM", "command": "C:\\Adobe\\AdobeARM.exe", "source": "registryRun", "hive": "localMachine", "enabled": false,
     "approvedKeyPath": "HKLM:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32",
     "approvedValueName": "Adobe ARM"},
    {"name": "", "command": "C:\\Users\\sam\\Notes.lnk", "source": "startupFolder", "hive": "currentUser", "enabled": true,
     "approvedKeyPath": "HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\StartupFolder",
     "approvedValueName": "Notes.lnk"}])";

class StartupPageTest : public testing::ProgramsPageTest {
protected:
    StartupProgramsPage* shown()
    {
        StartupProgramsPage* page = show<StartupProgramsPage>();
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->body() != ProgramsPageFrame::Body::loading; }, 20000));
        return page;
    }

    static QuestionDialog* openDialog() { return qApp->activeModalWidget() ? qobject_cast<QuestionDialog*>(qApp->activeModalWidget()) : nullptr; }

    std::vector<Json> toggles() const { return requestsOf("actions/toggle_startup_item.ps1"); }
};

TEST_F(StartupPageTest, CardsNameSourceHiveAndCommandUnderTheInformationBox)
{
    elevated(true);
    reply(QStringLiteral("probes/startup_snapshot"), kListing);
    StartupProgramsPage* page = shown();
    ASSERT_EQ(page->body(), ProgramsPageFrame::Body::content);
    const QStringList texts = textsOf(*page);
    EXPECT_TRUE(texts.contains(
        u"Disabling is fully reversible and does not remove the program — you can re-enable it here at any time."_s));
    ASSERT_EQ(page->cards().size(), 3);
    EXPECT_EQ(page->cards()[0]->title(), u"AvastUI.exe"_s);
    EXPECT_EQ(page->cards()[0]->subtitle(), QStringLiteral("Registry Run key — All users — \u2066C:\\Avast\\AvLaunch.exe /gui\u2069"));
    EXPECT_EQ(page->cards()[2]->title(), u"Unnamed item"_s);
    EXPECT_EQ(page->cards()[2]->subtitle(), QStringLiteral("Startup folder — Current user — \u2066C:\\Users\\sam\\Notes.lnk\u2069"));
    ASSERT_NE(page->switchOf(1), nullptr);
    EXPECT_TRUE(page->switchOf(0)->isChecked());
    EXPECT_FALSE(page->switchOf(1)->isChecked());
}

TEST_F(StartupPageTest, AnEmptyListSaysSoBelowTheInformationBox)
{
    reply(QStringLiteral("probes/startup_snapshot"), "[]");
    StartupProgramsPage* page = shown();
    const QStringList texts = textsOf(*page->contentColumn());
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(u"Disabling is fully reversible"_s));
    EXPECT_EQ(texts[1], u"No startup programs found"_s);
}

TEST_F(StartupPageTest, SwitchingOffAnEnabledAllUsersItemAsksFirst)
{
    elevated(true);
    reply(QStringLiteral("probes/startup_snapshot"), kListing);
    reply(QStringLiteral("actions/toggle_startup_item"), R"({"ok": true})");
    StartupProgramsPage* page = shown();

    // Cancel, then dismissing the dialog, leave the item on and run nothing.
    for (const bool cancel : { true, false }) {
        SCOPED_TRACE(cancel ? "Cancel" : "dismissed");
        page->switchOf(0)->click();
        ASSERT_TRUE(QTest::qWaitFor([] { return openDialog() != nullptr; }, 5000));
        QuestionDialog* dialog = openDialog();
        EXPECT_EQ(dialog->windowTitle(), u"Disable a system-wide startup item?"_s);
        EXPECT_TRUE(textsOf(*dialog).contains(QStringLiteral("\u2068\"AvastUI.exe\"\u2069 runs for all users — disabling it may stop "
                                                            "protection software or a driver. You can re-enable it here at any time.")));
        if (cancel) {
            dialog->cancelButton()->click();
        } else {
            dialog->reject();
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return openDialog() == nullptr; }, 5000));
        EXPECT_TRUE(page->switchOf(0)->isChecked());
        EXPECT_TRUE(toggles().empty());
    }

    page->switchOf(0)->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return openDialog() != nullptr; }, 5000));
    openDialog()->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return toggles().size() == 1; }, 20000));
    EXPECT_EQ(toggles()[0]["parameters"]["Enabled"], "false");
    EXPECT_EQ(toggles()[0]["parameters"]["ApprovedValueName"], "AvastUI.exe");
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->switchOf(0) && !page->switchOf(0)->isChecked(); }, 5000));

    // Switching an item on, or an item of the current user, asks nothing.
    page->switchOf(1)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return toggles().size() == 2; }, 20000));
    EXPECT_EQ(toggles()[1]["parameters"]["Enabled"], "true");
    page->switchOf(2)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return toggles().size() == 3; }, 20000));
    EXPECT_EQ(toggles()[2]["parameters"]["Enabled"], "false");
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(StartupPageTest, ASwitchTheScriptRefusesMovesBackThroughTheReread)
{
    elevated(true);
    reply(QStringLiteral("probes/startup_snapshot"), kListing);
    reply(QStringLiteral("actions/toggle_startup_item"), R"({"ok": false})");
    StartupProgramsPage* page = shown();
    page->switchOf(2)->click();
    ASSERT_FALSE(page->switchOf(2)->isChecked()) << "the switch moves at once";
    ASSERT_TRUE(QTest::qWaitFor([this] { return requestsOf("probes/startup_snapshot.ps1").size() == 2; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->switchOf(2) && page->switchOf(2)->isChecked(); }, 20000));
}

TEST_F(StartupPageTest, WithoutElevationAllUsersItemsShowTheAdministratorSign)
{
    qputenv("BRENVIK_SIM_MACHINE", "healthy-laptop");
    StartupProgramsPage* page = shown();
    ASSERT_EQ(page->cards().size(), 6);
    const std::vector<bool> switchable { true, true, false, false, false, true };
    for (int i = 0; i < page->cards().size(); ++i) {
        SCOPED_TRACE(page->cards()[i]->title().toStdString());
        EXPECT_EQ(page->switchOf(i) != nullptr, switchable[static_cast<std::size_t>(i)]);
        if (!switchable[static_cast<std::size_t>(i)]) {
            const auto* sign = page->cards()[i]->findChild<IconView*>();
            ASSERT_NE(sign, nullptr);
            EXPECT_EQ(sign->toolTip(), u"Requires administrator rights — relaunch as administrator from Settings"_s);
        }
    }
}

TEST_F(StartupPageTest, AFailedReadShowsTheClassifiedFailureWithRetry)
{
    writeProfileFile(QStringLiteral("scripts/probes/startup_snapshot.replies.json"),
        R"({"sequence": [{"error": "Access is denied."}, {"json": []}]})");
    StartupProgramsPage* page = show<StartupProgramsPage>();
    EXPECT_EQ(page->loadingView()->message(), u"Reading startup items…"_s);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->body() == ProgramsPageFrame::Body::failure; }, 20000));
    auto* banner = page->failureView()->findChild<MessageBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->retryButton(), nullptr);
    banner->retryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->body() == ProgramsPageFrame::Body::content; }, 20000));
    EXPECT_TRUE(textsOf(*page).contains(u"No startup programs found"_s));
}

} // namespace
} // namespace brenvik
