#include "base/app_router.h"
#include "base/route_table.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/page_registry.h"
#include "base/app_theme.h"
#include "scan/ui/cpu_details_page.h"
#include "scan/ui/detail_parts.h"
#include "scan/ui/memory_details_page.h"
#include "scan/ui/scan_pages.h"
#include "scan/ui/storage_details_page.h"
#include "scan/ui/system_details_page.h"
#include "system/ui/question_dialog.h"
#include "system/ui/system_tools_card.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/value_tile.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

// A screen in one language holding the parts a page builds, as the scaffold lays them out.
class PageBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_screen.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        m_screen.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&m_router));
        m_router.go(QStringLiteral("/"));
        new QVBoxLayout(&m_screen);
        m_screen.resize(1000, 800);
    }

    void show(const QList<QWidget*>& parts)
    {
        for (QWidget* part : parts) {
            m_screen.layout()->addWidget(part);
        }
        m_screen.show();
    }

    QStringList texts() const
    {
        QStringList shown;
        for (const ScreenLabel* label : m_screen.findChildren<ScreenLabel*>()) {
            shown << label->screenText();
        }
        return shown;
    }

    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : m_screen.findChildren<QPushButton*>()) {
            if (b->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == text) {
                return b;
            }
        }
        return nullptr;
    }

    QWidget m_screen;
    AppRouter m_router;
    AppContainer m_container;
};

TEST_F(PageBodyTest, MemoryWithoutModulesSaysSoAndLeadsToTheMemoryTest)
{
    DeviceSnapshot snapshot;
    snapshot.memory.maxCapacityBytes = 32 * kGiB;
    show(memoryDetailsBody(&m_screen, snapshot));
    EXPECT_EQ(m_screen.findChildren<ValueTile*>().size(), 4);
    EXPECT_TRUE(texts().contains(QStringLiteral("No memory modules detected")));
    EXPECT_TRUE(m_screen.findChildren<QWidget*>(QStringLiteral("memoryModuleCard")).isEmpty());
    QPushButton* test = button(QStringLiteral("Memory test (RAM)"));
    ASSERT_NE(test, nullptr);
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(m_router.location(), QStringLiteral("/details/memory/test"));
}

TEST_F(PageBodyTest, MemoryModuleCardsCarryTheirChips)
{
    DeviceSnapshot snapshot;
    MemoryModule module;
    module.deviceLocator = QStringLiteral("ChannelA-DIMM0");
    module.capacityBytes = 8 * kGiB;
    module.ratedMhz = 3200;
    module.configuredMhz = 2666;
    module.smbiosMemoryType = 26;
    module.formFactor = 12;
    snapshot.memory.modules = {module, module};
    snapshot.memory.slotCount = 2;
    show(memoryDetailsBody(&m_screen, snapshot));
    EXPECT_EQ(m_screen.findChildren<QWidget*>(QStringLiteral("memoryModuleCard")).size(), 2);
    QStringList chips;
    for (const TintedChip* chip : m_screen.findChildren<TintedChip*>()) {
        chips << chip->text();
    }
    EXPECT_EQ(chips.count(QStringLiteral("2666 actual")), 2);
    EXPECT_EQ(chips.count(QStringLiteral("Soldered?")), 2);
    const QList<StatusChip*> capacities = m_screen.findChildren<StatusChip*>();
    ASSERT_EQ(capacities.size(), 2);
    EXPECT_EQ(capacities[0]->label(), QStringLiteral("8 GB"));
    EXPECT_EQ(capacities[0]->color(), QColor(0x0E, 0x74, 0x90));
}

TEST_F(PageBodyTest, ProcessorIdentityCardOnlyWhenSomethingWasCompared)
{
    DeviceSnapshot snapshot;
    snapshot.cpu.name = QStringLiteral("Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
    show(cpuDetailsBody(&m_screen, snapshot));
    EXPECT_EQ(m_screen.findChild<CpuIdentityCardView*>(), nullptr);
    EXPECT_EQ(m_screen.findChildren<ValueTile*>().size(), 8);
    QPushButton* stress = button(QStringLiteral("Thermal & stress test"));
    ASSERT_NE(stress, nullptr);
    EXPECT_EQ(stress->text(), QStringLiteral("Thermal && stress test")) << "the ampersand shows, it marks no shortcut";
    QTest::mouseClick(stress, Qt::LeftButton);
    EXPECT_EQ(m_router.location(), QStringLiteral("/details/cpu/stress"));
}

TEST_F(PageBodyTest, ProcessorMismatchListsBothNamesSelectable)
{
    DeviceSnapshot snapshot;
    snapshot.cpu.name = QStringLiteral("Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
    snapshot.cpu.cpuidBrand = QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
    snapshot.cpu.identityMatches = false;
    show(cpuDetailsBody(&m_screen, snapshot));
    auto* card = m_screen.findChild<CpuIdentityCardView*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<StatusChip*>()->label(), QStringLiteral("Mismatch"));
    EXPECT_EQ(card->findChild<StatusChip*>()->color(), QColor(0xDC, 0x26, 0x26));
    int selectable = 0;
    for (const ScreenLabel* label : card->findChildren<ScreenLabel*>()) {
        if (label->screenText() == snapshot.cpu.cpuidBrand || label->screenText() == snapshot.cpu.name) {
            EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            ++selectable;
        }
    }
    EXPECT_EQ(selectable, 2);
}

TEST_F(PageBodyTest, StorageListsDisksThenVolumesUnderTheirHeading)
{
    DeviceSnapshot snapshot;
    PhysicalDisk disk;
    disk.friendlyName = QStringLiteral("WDC WD10SPZX");
    disk.mediaKind = MediaKind::hdd;
    disk.busTypeName = QStringLiteral("SATA");
    disk.busTypeCode = 11;
    disk.sizeBytes = 1000 * kGiB;
    disk.smartAttributes = {{197, QStringLiteral("Current Pending Sector Count"), 100, 100, 8, QStringLiteral("000000000008")}};
    snapshot.storage.disks = {disk};
    show(storageDetailsBody(&m_screen, snapshot, false));
    EXPECT_EQ(m_screen.findChildren<QWidget*>(QStringLiteral("diskCard")).size(), 1);
    EXPECT_TRUE(m_screen.findChildren<QWidget*>(QStringLiteral("volumeCard")).isEmpty());
    const QStringList shown = texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Logical volumes"))) << "shown even without volumes";
    EXPECT_TRUE(shown.contains(QStringLiteral("SMART attributes")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Value 100")));
    EXPECT_EQ(m_screen.findChild<StatusChip*>()->label(), QStringLiteral("Danger — back up your data!"));
    EXPECT_TRUE(shown.contains(QStringLiteral("8"))) << "the raw value";
}

TEST_F(PageBodyTest, StorageWithNothingDetected)
{
    show(storageDetailsBody(&m_screen, DeviceSnapshot {}, true));
    EXPECT_EQ(texts(), QStringList {QStringLiteral("No disks detected (higher privileges may be needed)")});
}

TEST_F(PageBodyTest, SystemRowsButtonsAndTheLicenseInTheErrorColour)
{
    DeviceSnapshot snapshot;
    snapshot.system.windowsLicenseState = WindowsLicenseState::notActivated;
    show(systemDetailsBody(&m_screen, m_container, snapshot));
    const QList<ValueTile*> rows = m_screen.findChildren<ValueTile*>();
    ASSERT_EQ(rows.size(), 12);
    const auto license = std::find_if(rows.begin(), rows.end(), [](const ValueTile* tile) {
        return tile->accessibleName().startsWith(QStringLiteral("License: "));
    });
    ASSERT_NE(license, rows.end());
    EXPECT_EQ((*license)->shownValue(), QStringLiteral("Not activated"));
    const auto* value = (*license)->findChildren<ScreenLabel*>().at(1);
    EXPECT_TRUE(value->styleSheet().contains(currentAppTheme().scheme.error.name()));
    auto* tools = m_screen.findChild<SystemToolsCard*>();
    ASSERT_NE(tools, nullptr) << "the firmware card stands last";
    EXPECT_EQ(m_screen.layout()->indexOf(tools), m_screen.layout()->count() - 1);
    QTest::mouseClick(button(QStringLiteral("Check drivers & updates")), Qt::LeftButton);
    EXPECT_EQ(m_router.location(), QStringLiteral("/details/updates"));
    QTest::mouseClick(button(QStringLiteral("Windows 11 readiness")), Qt::LeftButton);
    EXPECT_EQ(m_router.location(), QStringLiteral("/details/win11"));
}

TEST_F(PageBodyTest, ArabicScreenGetsArabicTexts)
{
    m_screen.setProperty(kWindowLocaleProperty, QStringLiteral("ar"));
    DeviceSnapshot snapshot;
    show(memoryDetailsBody(&m_screen, snapshot));
    EXPECT_TRUE(texts().contains(QStringLiteral("لم تُكتشف أي شريحة ذاكرة")));
    EXPECT_NE(button(QStringLiteral("فحص الذاكرة (RAM)")), nullptr);
}

// The four pages as the router opens them from the dashboard, over the held scan.
TEST_F(PageBodyTest, EachPageOpensOverTheDashboardShowsTheHeldScanAndGoesBack)
{
    PageRegistry registry;
    registerScanPages(registry);
    DeviceSnapshot snapshot;
    snapshot.system.manufacturer = QStringLiteral("HP");
    m_container.read(quickScanHolder).setState(AsyncValue<std::optional<DeviceSnapshot>>::data(snapshot));
    const std::pair<const char*, const char*> pages[] = {{"/details/system", "Device & operating system"},
                                                         {"/details/cpu", "Processor"},
                                                         {"/details/memory", "Memory"},
                                                         {"/details/storage", "Storage"}};
    for (const auto& [route, title] : pages) {
        SCOPED_TRACE(route);
        const PageBuilder* builder = registry.find(QString::fromLatin1(route));
        ASSERT_NE(builder, nullptr);
        m_router.go(QStringLiteral("/"));
        m_router.push(QString::fromLatin1(route));
        const RouteMatch match = *matchRoute(QString::fromLatin1(route));
        auto* page = static_cast<DetailsScaffoldFrame*>((*builder)(PageContext {m_container, match}));
        m_screen.layout()->addWidget(page);
        // As the window does when it takes a page: the page follows its language.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(page, &change);
        m_screen.show();
        EXPECT_EQ(page->appBar()->title(), QString::fromUtf8(title));
        EXPECT_EQ(page->body(), DetailsScaffoldFrame::Body::content);
        QTest::mouseClick(page->appBar()->findChild<QToolButton*>(), Qt::LeftButton);
        EXPECT_EQ(m_router.location(), QStringLiteral("/"));
        delete page;
    }
}

TEST(WrapLayout, WrapsWhenTheNextPartDoesNotFit)
{
    QWidget host;
    auto* layout = new WrapLayout(8, &host);
    for (int i = 0; i < 3; ++i) {
        auto* part = new QWidget;
        part->setFixedSize(100, 20);
        layout->addWidget(part);
    }
    EXPECT_EQ(layout->heightForWidth(316), 20) << "three parts and two gaps fit";
    EXPECT_EQ(layout->heightForWidth(315), 48) << "the third wraps: two rows and a gap";
    EXPECT_EQ(layout->heightForWidth(100), 76);
}

} // namespace
} // namespace brenvik
