#include "base/formatters.h"
#include "history/ui/history_pages_test_support.h"
#include "history/ui/part_change_line.h"
#include "history/ui/parts_audit_card.h"
#include "history/ui/parts_changed_banner.h"
#include "history/ui/replaced_parts_page.h"
#include "history/ui/replacement_check_card.h"
#include "scan/quick_scan_notifier.h"
#include "ui_kit/ui/page_column.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

const QDateTime kScanTime = QDateTime::fromSecsSinceEpoch(1'733'912'345).addMSecs(678);

DeviceSnapshot laptop(QDateTime takenAt = kScanTime)
{
    DeviceSnapshot s;
    s.takenAt = takenAt;
    s.system.isLaptop = true;
    s.system.manufacturer = u"LENOVO"_s;
    s.system.model = u"20N2S0B700"_s;
    s.system.biosSerial = u"PF1ABCDE"_s;
    s.system.boardSerial = u"L1HF95Y00GZ"_s;
    s.system.boardProduct = u"20N2S0B700"_s;
    s.cpu.name = u"Intel(R) Core(TM) i5-8265U CPU @ 1.60GHz"_s;
    s.cpu.processorId = u"BFEBFBFF000806EC"_s;
    PhysicalDisk disk;
    disk.friendlyName = u"SAMSUNG MZVLB512HBJQ-000L7"_s;
    disk.serialNumber = u"S4EWNX0R123456"_s;
    disk.sizeBytes = 512110190592;
    disk.busTypeCode = 17;
    s.storage.disks = { disk };
    MemoryModule module;
    module.deviceLocator = u"ChannelA-DIMM0"_s;
    module.manufacturer = u"80CE000080CE"_s;
    module.partNumber = u"M471A1K43DB1-CWE"_s;
    module.serialNumber = u"3A1B2C3D"_s;
    module.capacityBytes = std::int64_t { 8 } << 30;
    s.memory.modules = { module };
    s.battery.present = true;
    s.battery.name = u"01AV421"_s;
    s.battery.serial = u"5678"_s;
    s.battery.designCapacityMwh = 57000;
    return s;
}

class ReplacedPartsTest : public testing::HistoryScreenTest {
protected:
    void hold(const DeviceSnapshot& snapshot)
    {
        m_container.read(quickScanHolder).setState(AsyncValue<std::optional<DeviceSnapshot>>::data(snapshot));
    }

    void save(const DeviceSnapshot& snapshot)
    {
        ASSERT_TRUE(testing::await(saveScan(m_container.read(historyStoreHolder), snapshot, {})));
    }

    // The visit before this scan: another memory module, no battery yet.
    void recordEarlierVisit()
    {
        DeviceSnapshot earlier = laptop(kScanTime.addDays(-40));
        earlier.memory.modules.front().serialNumber = u"99AA88BB"_s;
        earlier.battery = {};
        save(earlier);
        save(laptop());
    }
};

TEST_F(ReplacedPartsTest, PageShowsTheAuditTheChecksAndTheInstalledParts)
{
    recordEarlierVisit();
    hold(laptop());
    auto* page = show<ReplacedPartsPage>();
    ASSERT_EQ(page->body(), DetailsScaffoldFrame::Body::content);
    auto* card = page->findChild<PartsAuditCard*>();
    ASSERT_NE(card, nullptr);
    waitUntil([card] { return card->view().state != PartsAuditView::State::loading; });
    EXPECT_EQ(card->view().state, PartsAuditView::State::compared);
    const QStringList audit = card->texts();
    ASSERT_EQ(audit.size(), 4) << audit.join(u'|').toStdString();
    EXPECT_EQ(audit[0], u"Changes since the visit on "_s + formatShortDateTime(kScanTime.addDays(-40).addMSecs(-678)) + u":"_s);
    EXPECT_TRUE(audit[1].startsWith(u"Memory: replaced — was "_s));
    EXPECT_TRUE(audit[2].startsWith(u"Battery: added 01AV421"_s));
    // Neither visit read a panel.
    EXPECT_EQ(audit[3], u"Not compared (identity missing in one of the visits): Screen panel"_s);

    EXPECT_EQ(page->findChildren<ReplacementCheckCard*>().size(), 5);
    const QStringList texts = textsOf(*page);
    for (const QString& expected : { u"Since the previous visit"_s, u"Indicators from the device itself"_s,
             u"Useful when checking a used device the shop hasn't seen before"_s, u"Parts installed now"_s, u"Motherboard"_s,
             u"20N2S0B700 · S/N L1HF95Y00GZ"_s }) {
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(u'|').toStdString();
    }
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
        [](const QString& text) { return text.startsWith(u"Technician only — not shown in the customer report or certificate."_s); }));
}

TEST_F(ReplacedPartsTest, FirstVisitAndNoScan)
{
    auto* page = show<ReplacedPartsPage>();
    m_container.read(quickScanHolder).setState(AsyncValue<std::optional<DeviceSnapshot>>::data(std::nullopt));
    EXPECT_EQ(page->body(), DetailsScaffoldFrame::Body::noScan);

    save(laptop());
    hold(laptop());
    ASSERT_EQ(page->body(), DetailsScaffoldFrame::Body::content);
    auto* card = page->findChild<PartsAuditCard*>();
    waitUntil([card] { return card->view().state != PartsAuditView::State::loading; });
    EXPECT_EQ(card->texts(), QStringList { u"First recorded visit for this device — its parts will be compared on the next visit"_s });
}

TEST_F(ReplacedPartsTest, AuditCardStates)
{
    const HardwareInventory now = buildHardwareInventory(laptop());
    auto* loading = new PartsAuditCard(BaselineState::loading(), now, &m_window);
    EXPECT_NE(loading->findChild<QProgressBar*>(), nullptr);
    EXPECT_TRUE(loading->texts().isEmpty());
    auto* unchanged = new PartsAuditCard(BaselineState::data(PartsAuditBaseline { false, kScanTime.addDays(-40), now }), now, &m_window);
    EXPECT_EQ(unchanged->findChildren<PartChangeLine*>().size(), 0);
    EXPECT_EQ(unchanged->texts(),
        (QStringList { u"No part changes detected since the visit on "_s + formatShortDateTime(kScanTime.addDays(-40)),
            u"Not compared (identity missing in one of the visits): Screen panel"_s }));
}

TEST_F(ReplacedPartsTest, BannerOnlyWithChangesAndItsWayToThePage)
{
    save(laptop());
    auto* host = new QWidget(&m_window);
    auto* column = new QVBoxLayout(host);
    auto* banner = new PartsChangedBanner(m_container, laptop());
    column->addWidget(banner);
    m_window.show();
    host->show();
    PartsAuditBaselineHolder& baseline = m_container.read(partsAuditBaselineHolder, laptop());
    waitUntil([&baseline] { return !baseline.state().isLoading(); });
    // A first visit: no banner, and no room taken.
    EXPECT_FALSE(banner->notice().has_value());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->sizeHint(), QSize(0, 0));

    // The visit before turns up: the banner follows its lookup.
    DeviceSnapshot earlier = laptop(kScanTime.addDays(-40));
    earlier.memory.modules.front().serialNumber = u"99AA88BB"_s;
    earlier.battery = {};
    save(earlier);
    baseline.invalidate();
    waitUntil([banner] { return banner->notice().has_value(); });
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->notice()->kinds, (std::vector<PartKind> { PartKind::memory, PartKind::battery }));
    EXPECT_TRUE(banner->text().endsWith(u"): Memory, Battery"_s)) << banner->text().toStdString();
    EXPECT_EQ(banner->detailsButton()->text(), u"View details"_s);
    banner->detailsButton()->click();
    EXPECT_EQ(m_router.location(), u"/details/parts"_s);
}

} // namespace
} // namespace brenvik
