#include "history/ui/device_history_page.h"
#include "history/inventory_test_support.h"
#include "history/ui/history_page.h"
#include "history/ui/history_pages_test_support.h"
#include "history/ui/history_parts.h"
#include "history/ui/part_change_line.h"
#include "history/ui/part_changes_card.h"
#include "ui_kit/ui/message_banner.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::inventory::kGiB;

const QDateTime kNow = QDateTime::currentDateTime();

ScanSummary scored(std::int64_t score, const QString& grade, std::int64_t ramBytes = 8 * kGiB)
{
    ScanSummary s;
    s.score = score;
    s.gradeLabel = grade;
    s.ramTotalBytes = ramBytes;
    return s;
}

QStringList deviceIds(const QList<DeviceHistoryRow*>& rows)
{
    QStringList ids;
    for (const DeviceHistoryRow* row : rows) {
        ids << row->entry().device.id;
    }
    return ids;
}

class HistoryPagesTest : public testing::HistoryScreenTest {
protected:
    // Three machines seen one, two and three days ago; the HP has no scan.
    void recordThreeMachines()
    {
        addDevice(u"lenovo"_s, u"Lenovo"_s, u"ThinkPad T480"_s, kNow.addDays(-1));
        addSession(u"lenovo-1"_s, u"lenovo"_s, kNow.addDays(-1), scored(84, u"B+"_s), u"Nadia Haddad"_s);
        addDevice(u"hp"_s, u"HP"_s, u"EliteBook 840 G5"_s, kNow.addDays(-2));
        addDevice(u"dell"_s, u"Dell Inc."_s, u"OptiPlex 7070"_s, kNow.addDays(-3));
        addSession(u"dell-1"_s, u"dell"_s, kNow.addDays(-3), scored(61, u"C"_s));
    }

    HistoryPage* showList()
    {
        HistoryPage* page = show<HistoryPage>();
        waitUntil([page] { return page->body() != HistoryPageFrame::Body::loading; });
        return page;
    }
};

TEST_F(HistoryPagesTest, ListShowsEveryMachineNewestFirstAndSearchesCaseSensitively)
{
    recordThreeMachines();
    HistoryPage* page = showList();
    ASSERT_EQ(page->body(), HistoryPageFrame::Body::data);
    EXPECT_EQ(deviceIds(page->rows()), (QStringList { u"lenovo"_s, u"hp"_s, u"dell"_s }));

    const QStringList texts = textsOf(*page);
    EXPECT_TRUE(texts.contains(u"Lenovo — ThinkPad T480"_s));
    EXPECT_TRUE(texts.contains(u"Last scan: 24h 0m ago — Nadia Haddad"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"No scan sessions"_s));
    const auto* unscanned = page->rows()[1]->findChild<GradeBadge*>();
    EXPECT_EQ(unscanned->text(), u"?"_s);
    EXPECT_EQ(unscanned->color(), QColor(0x64, 0x74, 0x8B));
    EXPECT_EQ(page->rows()[2]->findChild<GradeBadge*>()->color(), QColor(0xF5, 0x9E, 0x0B));

    page->searchField()->setText(u"lenovo"_s);
    EXPECT_EQ(page->body(), HistoryPageFrame::Body::empty);
    const QStringList missing = textsOf(*page);
    EXPECT_TRUE(missing.contains(u"No matching results"_s));
    EXPECT_TRUE(missing.contains(u"\"lenovo\" is not among the recorded machines — the history itself is intact"_s));

    page->searchField()->setText(u" Lenovo "_s);
    EXPECT_EQ(page->query(), u"Lenovo"_s);
    EXPECT_EQ(deviceIds(page->rows()), QStringList { u"lenovo"_s });
    page->searchField()->setText(u"Plex"_s);
    EXPECT_EQ(deviceIds(page->rows()), QStringList { u"dell"_s });
    page->searchField()->setText(u"   "_s);
    EXPECT_EQ(page->query(), QString());
    EXPECT_EQ(page->rows().size(), 3);
}

TEST_F(HistoryPagesTest, ARowOpensItsDevice)
{
    recordThreeMachines();
    HistoryPage* page = showList();
    QTest::mouseClick(page->rows()[1], Qt::LeftButton);
    EXPECT_EQ(m_router.location(), u"/history/hp"_s);
    m_router.pop();
    page->rows()[2]->setFocus();
    QTest::keyClick(page->rows()[2], Qt::Key_Return);
    EXPECT_EQ(m_router.location(), u"/history/dell"_s);
}

TEST_F(HistoryPagesTest, EmptyHistoryAndRefresh)
{
    HistoryPage* page = showList();
    ASSERT_EQ(page->body(), HistoryPageFrame::Body::empty);
    EXPECT_TRUE(textsOf(*page).contains(u"No history yet"_s));
    EXPECT_TRUE(textsOf(*page).contains(u"Every machine checked with the quick scan is added here automatically"_s));

    // The list does not follow writes by itself: Refresh reads again, and so
    // does the quick scan's invalidation after it saved a scan.
    addDevice(u"hp"_s, u"HP"_s, u"ProBook"_s, kNow);
    // The write has finished; whatever it notified is queued by now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->body(), HistoryPageFrame::Body::empty);
    page->refreshButton()->click();
    waitUntil([page] { return page->rows().size() == 1; });
    addDevice(u"dell"_s, u"Dell Inc."_s, u"Latitude"_s, kNow.addDays(-1));
    m_container.read(deviceHistoryHolder).invalidate();
    waitUntil([page] { return page->rows().size() == 2; });
}

TEST_F(HistoryPagesTest, AFailedQueryShowsItsFailureWithoutRetry)
{
    testing::UncreatableFolder nowhere;
    AppContainer broken;
    broken.overrideWith(
        appDatabaseHolder, [&nowhere](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(nowhere.path())); });
    auto* page = new HistoryPage(broken, &m_window);
    waitUntil([page] { return page->body() == HistoryPageFrame::Body::error; });
    const auto* banner = page->findChild<MessageBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->retryButton(), nullptr);
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    delete page;
}

class DeviceHistoryPageTest : public testing::HistoryScreenTest {
protected:
    DeviceHistoryPage* showDevice(const QString& id)
    {
        DeviceHistoryPage* page = show<DeviceHistoryPage>(id);
        waitUntil([page] { return page->body() != HistoryPageFrame::Body::loading; });
        return page;
    }
};

TEST_F(DeviceHistoryPageTest, OneSessionThenALiveSecond)
{
    addDevice(u"m"_s, u"LENOVO"_s, u"20L5"_s, kNow);
    ScanSummary first = scored(61, u"C"_s);
    first.batteryPresent = true;
    first.batteryHealthPercent = 90;
    addSession(u"s1"_s, u"m"_s, kNow.addDays(-45), first);
    DeviceHistoryPage* page = showDevice(u"m"_s);
    ASSERT_EQ(page->body(), HistoryPageFrame::Body::data);
    EXPECT_FALSE(page->compareButton()->isEnabled());
    EXPECT_EQ(page->findChild<VisitTrendCard*>(), nullptr);
    EXPECT_EQ(page->findChild<PartChangesCard*>(), nullptr);
    EXPECT_TRUE(textsOf(*page).contains(u"All sessions (1)"_s));

    // A scan saved while the page is open shows at once.
    ScanSummary second = scored(84, u"B+"_s, 16 * kGiB);
    second.batteryPresent = true;
    second.batteryHealthPercent = 84;
    addSession(u"s2"_s, u"m"_s, kNow, second);
    waitUntil([page] { return textsOf(*page).contains(u"All sessions (2)"_s); });
    EXPECT_TRUE(page->compareButton()->isEnabled());
    EXPECT_EQ(page->findChildren<SessionTile*>().size(), 2);
    const QStringList texts = textsOf(*page);
    EXPECT_TRUE(texts.contains(u"Grade: C → B+"_s));
    EXPECT_TRUE(texts.contains(u"61 → 84"_s));
    EXPECT_TRUE(texts.contains(u"Battery health was 90% — now 84% (down 6% over 1 month)"_s));
    EXPECT_TRUE(texts.contains(u"Recorded visits predate parts tracking — comparison starts from the next visit"_s));
    EXPECT_TRUE(texts.contains(u"Battery 84% · Memory 16.0 GB"_s));
    EXPECT_TRUE(texts.contains(u"84/100"_s));

    page->compareButton()->click();
    EXPECT_EQ(m_router.location(), u"/history/m/compare"_s);
}

TEST_F(DeviceHistoryPageTest, ArabicTileKeepsTheMemorySizeInOrder)
{
    addDevice(u"m"_s, u"LENOVO"_s, u"20L5"_s, kNow);
    addSession(u"s1"_s, u"m"_s, kNow, scored(84, u"B+"_s, 16 * kGiB));
    m_window.setProperty(kWindowLocaleProperty, u"ar"_s);
    DeviceHistoryPage* page = showDevice(u"m"_s);
    ASSERT_EQ(page->findChildren<SessionTile*>().size(), 1);
    // Unfenced, "16.0 GB" after an Arabic word reads "GB 16.0".
    const QChar mark(0x200E);
    EXPECT_TRUE(textsOf(*page->findChild<SessionTile*>()).contains(u"الذاكرة "_s + mark + u"16.0 GB"_s + mark));
}

TEST_F(DeviceHistoryPageTest, PartChangesNewestPairFirstAndUnreadableSummaries)
{
    addDevice(u"m"_s, u"LENOVO"_s, u"20L5"_s, kNow);
    HardwareInventory parts;
    InventoryPart module;
    module.kind = PartKind::memory;
    module.slot = u"DIMM A"_s;
    module.model = u"M471A1K43DB1-CWE"_s;
    module.serial = u"3A1B2C3D"_s;
    module.bytes = 8 * kGiB;
    parts.memory = { module };
    ScanSummary tracked = scored(70, u"B"_s);
    tracked.parts = parts;
    addSession(u"s1"_s, u"m"_s, kNow.addDays(-90), tracked);
    parts.memory.front().serial = u"9F9F9F9F"_s;
    tracked.parts = parts;
    addSession(u"s2"_s, u"m"_s, kNow.addDays(-60), tracked);
    // The newest session cannot be read: it takes no part and its tile has no storage.
    addSession(u"s3"_s, u"m"_s, kNow, scored(80, u"B+"_s), QString(), std::string("{\"disks\": 5"));

    DeviceHistoryPage* page = showDevice(u"m"_s);
    ASSERT_EQ(page->body(), HistoryPageFrame::Body::data);
    const auto* changes = page->findChild<PartChangesCard*>();
    ASSERT_NE(changes, nullptr);
    const QList<PartChangeLine*> lines = changes->findChildren<PartChangeLine*>();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front()->change().type, PartChangeType::replaced);
    EXPECT_TRUE(lines.front()->text().startsWith(u"Memory: replaced — was "_s));
    EXPECT_EQ(page->findChildren<SessionTile*>().size(), 3);
}

TEST_F(DeviceHistoryPageTest, UnknownDeviceAndBackWithNothingBelow)
{
    ASSERT_TRUE(m_router.go(u"/history/nobody"_s));
    DeviceHistoryPage* page = showDevice(u"nobody"_s);
    EXPECT_EQ(page->body(), HistoryPageFrame::Body::empty);
    EXPECT_TRUE(textsOf(*page).contains(u"No scan sessions for this machine"_s));
    EXPECT_FALSE(page->compareButton()->isEnabled());
    page->backButton()->click();
    EXPECT_EQ(m_router.location(), u"/history"_s);

    m_router.push(u"/history/nobody"_s);
    page->backButton()->click();
    EXPECT_EQ(m_router.location(), u"/history"_s);
    EXPECT_EQ(m_router.stack().size(), 1u) << "popped rather than replaced";
}

} // namespace
} // namespace brenvik
