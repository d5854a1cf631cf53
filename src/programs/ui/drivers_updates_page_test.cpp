#include "programs/ui/drivers_updates_page.h"

#include "programs/ui/list_card.h"
#include "programs/ui/programs_pages_test_support.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/notice_card.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

class DriversPageTest : public testing::ProgramsPageTest {
protected:
    DriversUpdatesPage* shown()
    {
        DriversUpdatesPage* page = show<DriversUpdatesPage>();
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->body() != ProgramsPageFrame::Body::loading; }, 20000));
        return page;
    }

    static QString resultOf(const DriversUpdatesPage& page)
    {
        return page.pendingResult() != nullptr ? testing::ProgramsPageTest::textsOf(*page.pendingResult()).join(u'|') : QString();
    }

    // Presses the check button and waits for the result.
    QString check(DriversUpdatesPage* page)
    {
        page->checkButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->checkButton() && page->checkButton()->isEnabled(); }, 20000));
        return resultOf(*page);
    }
};

TEST_F(DriversPageTest, ProblemDevicesAndInstalledUpdatesWithTheirTexts)
{
    reply(u"probes/driver_health_snapshot"_s, R"({
        "problems": [{"Name": "PCI Device", "PNPClass": "System", "ConfigManagerErrorCode": 34},
                     {"Name": "", "PNPClass": "", "ConfigManagerErrorCode": "50"}],
        "updates": [{"HotFixID": "KB5037771", "Description": "Security Update", "InstalledOn": "2024-05-15"},
                    {"HotFixID": "KB5031539", "Description": "", "InstalledOn": ""}]})");
    DriversUpdatesPage* page = shown();
    ASSERT_EQ(page->problemCards().size(), 2);
    EXPECT_EQ(page->problemCards()[0]->title(), u"PCI Device"_s);
    EXPECT_EQ(page->problemCards()[0]->subtitle(), u"System — Resource/interrupt (IRQ) conflict with another device"_s);
    EXPECT_EQ(page->problemCards()[1]->title(), u"Unnamed device"_s);
    EXPECT_EQ(page->problemCards()[1]->subtitle(), u"Unclassified problem (code 50)"_s);
    ASSERT_EQ(page->updateRows().size(), 2);
    EXPECT_EQ(page->updateRows()[0]->title(), u"Security Update"_s);
    EXPECT_EQ(page->updateRows()[0]->subtitle(), u"KB5037771 — 2024-05-15"_s);
    EXPECT_EQ(page->updateRows()[1]->title(), u"KB5031539"_s);
    EXPECT_EQ(page->updateRows()[1]->subtitle(), u"KB5031539"_s);
    const QStringList texts = textsOf(*page->contentColumn());
    EXPECT_EQ(texts.indexOf(u"Devices with driver problems"_s), 0);
    EXPECT_LT(texts.indexOf(u"Pending Windows updates"_s), texts.indexOf(u"Recently installed updates"_s));
}

TEST_F(DriversPageTest, NothingToListSaysSo)
{
    reply(u"probes/driver_health_snapshot"_s, R"("not a map")");
    DriversUpdatesPage* page = shown();
    EXPECT_TRUE(page->problemCards().isEmpty());
    const QStringList texts = textsOf(*page);
    EXPECT_TRUE(texts.contains(u"No devices with visible driver problems"_s));
    EXPECT_TRUE(texts.contains(u"No installed-update data available"_s));
}

TEST_F(DriversPageTest, ThePendingCheckRunsOnlyFromItsButtonAndStatesEachResult)
{
    reply(u"probes/driver_health_snapshot"_s, R"({"problems": [], "updates": []})");
    writeProfileFile(u"scripts/probes/windows_update_check.replies.json"_s, R"({"sequence": [
        {"json": {"count": "3"}}, {"json": {"count": 0}}, {"json": {}}, {"json": {"error": "0x8024402C"}}]})");
    DriversUpdatesPage* page = shown();
    ASSERT_NE(page->checkButton(), nullptr);
    EXPECT_EQ(page->checkButton()->text(), u"Check for pending updates"_s);
    EXPECT_EQ(page->pendingResult(), nullptr);
    EXPECT_TRUE(requestsOf("probes/windows_update_check.ps1").empty()) << "opening the page starts no check";

    page->checkButton()->click();
    EXPECT_FALSE(page->checkButton()->isEnabled());
    EXPECT_TRUE(page->checkButton()->isBusy());
    EXPECT_EQ(page->checkButton()->text(), u"Checking…"_s);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->checkButton()->isEnabled(); }, 20000));
    EXPECT_EQ(resultOf(*page), u"3 pending updates — installing from Settings is recommended"_s);

    EXPECT_EQ(check(page), u"No pending updates"_s);
    EXPECT_EQ(check(page), u"Could not check for updates: Unexpected response from the update checker"_s);
    EXPECT_EQ(check(page),
        u"Could not check for updates: Windows refused the update check — the machine may be managed by WSUS or offline"_s);
    EXPECT_EQ(requestsOf("probes/windows_update_check.ps1").size(), 4u);

    // A rescan of the drivers keeps the last result.
    page->rescanButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->body() == ProgramsPageFrame::Body::content; }, 20000));
    EXPECT_TRUE(resultOf(*page).startsWith(u"Could not check for updates: Windows refused"_s));
}

TEST_F(DriversPageTest, ACheckPastItsLimitIsDescribedAsTheFailureItIs)
{
    reply(u"probes/driver_health_snapshot"_s, R"({"problems": [], "updates": []})");
    writeProfileFile(u"scripts/probes/windows_update_check.replies.json"_s, R"({"hang": true})");
    m_container.overrideWith(pendingUpdatesHolder, [](AppContainer& container) {
        SystemQueryService& service = container.read(systemQueryServiceHolder);
        return std::make_unique<PendingUpdatesNotifier>([&service] { return checkPendingUpdates(service, 300ms); });
    });
    DriversUpdatesPage* page = shown();
    EXPECT_EQ(check(page),
        u"Could not check for updates: The operation took longer than expected — The machine may be busy — try again shortly."_s);
}

TEST_F(DriversPageTest, AFailedReadShowsTheFailureWithRetryAndNoPendingCard)
{
    writeProfileFile(u"scripts/probes/driver_health_snapshot.replies.json"_s,
        R"({"sequence": [{"error": "Invalid class "}, {"json": {"problems": [], "updates": []}}]})");
    DriversUpdatesPage* page = show<DriversUpdatesPage>();
    EXPECT_EQ(page->loadingView()->message(), u"Checking drivers…"_s);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->body() == ProgramsPageFrame::Body::failure; }, 20000));
    EXPECT_EQ(page->checkButton(), nullptr);
    auto* banner = page->failureView()->findChild<MessageBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->retryButton(), nullptr);
    banner->retryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->body() == ProgramsPageFrame::Body::content; }, 20000));
    EXPECT_NE(page->checkButton(), nullptr);
}

} // namespace
} // namespace brenvik
