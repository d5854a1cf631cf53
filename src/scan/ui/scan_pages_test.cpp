#include "base/app_localizations.h"
#include "base/app_router.h"
#include "data/database_test_support.h"
#include "scan/quick_scan_notifier.h"
#include "scan/quick_scan_service.h"
#include "scan/scan_test_support.h"
#include "scan/ui/battery_details_page.h"
#include "scan/ui/display_details_page.h"
#include "scan/ui/quick_scan_page.h"
#include "system/probe_errors.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/value_tile.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>


namespace brenvik {
namespace {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

QStringList textsOf(const QWidget& widget)
{
    QStringList texts;
    for (const ScreenLabel* label : widget.findChildren<ScreenLabel*>()) {
        if (label->isVisibleTo(&widget)) {
            texts << label->screenText();
        }
    }
    return texts;
}

class ScanPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_container.overrideInstance(quickScanUseCaseHolder, std::make_unique<QuickScan>([this] { return m_scans.run(); }));
        const QString path = m_folder.path();
        m_container.overrideWith(
            appDatabaseHolder, [path](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(path)); });
        m_window.setProperty(kWindowLocaleProperty, u"en"_s);
        m_window.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&m_router));
        m_window.resize(1280, 820);
    }

    // A scan's background save must not outlive the database it writes to.
    void TearDown() override
    {
        const auto* held = holder().state().valueOrNull();
        if (m_scans.started > 0 && held != nullptr && held->has_value()) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return holder().savedSessionId().has_value(); }));
        }
    }

    template <typename Page>
    Page* show()
    {
        auto* page = new Page(m_container, &m_window);
        page->resize(m_window.size());
        m_window.show();
        page->show();
        return page;
    }

    QuickScanNotifier& holder() { return m_container.read(quickScanHolder); }

    // Waits until the `count`th scan has finished.
    void waitForScan(int count)
    {
        ASSERT_TRUE(QTest::qWaitFor([this, count] { return m_scans.started == count && !holder().state().isLoading(); }));
    }

    void holdSnapshot(const DeviceSnapshot& snapshot)
    {
        holder().setState(AsyncValue<std::optional<DeviceSnapshot>>::data(snapshot));
    }

    testing::FakeScans m_scans;
    testing::DatabaseFolder m_folder;
    AppContainer m_container;
    AppRouter m_router;
    QWidget m_window;
};

TEST_F(ScanPagesTest, DashboardScansOnceOnCreationAndShowsTheCards)
{
    DeviceSnapshot snapshot = testing::fixtureSnapshot(u"worn_laptop"_s);
    snapshot.elapsed = 1'234'900us;
    m_scans.answers.push_back(snapshot);
    QuickScanPage* page = show<QuickScanPage>();
    EXPECT_EQ(page->body(), QuickScanPage::Body::loading);
    EXPECT_FALSE(page->partsButton()->isEnabled());
    EXPECT_FALSE(page->printButton()->isEnabled());
    waitForScan(1);
    ASSERT_EQ(page->body(), QuickScanPage::Body::data);
    EXPECT_TRUE(page->partsButton()->isEnabled());
    EXPECT_TRUE(page->printButton()->isEnabled());
    EXPECT_TRUE(page->rescanButton()->isEnabled());

    const QStringList texts = textsOf(*page);
    EXPECT_TRUE(texts.contains(deviceName(snapshot.system) + u" — completed in 1234 ms"_s)) << texts.join('|').toStdString();
    ASSERT_FALSE(snapshot.warnings.empty());
    EXPECT_TRUE(texts.contains(scanWarningText(EnglishLocalizations(), snapshot.warnings.front())));
    ASSERT_EQ(page->cards().size(), 6);
    EXPECT_EQ(page->cards()[1]->card().status, u"🚩 Suspicious name"_s);
    EXPECT_EQ(page->cards()[1]->findChild<StatusChip*>()->color(), QColor(0xDC, 0x26, 0x26));

    // A page opened again over a held snapshot does not scan.
    delete page;
    page = show<QuickScanPage>();
    QTest::qWait(40);
    EXPECT_EQ(m_scans.started, 1);
    EXPECT_EQ(page->body(), QuickScanPage::Body::data);
}

TEST_F(ScanPagesTest, RescanShowsLoadingThenTheErrorWithARetry)
{
    holdSnapshot(testing::fixtureSnapshot(u"healthy_laptop"_s));
    QuickScanPage* page = show<QuickScanPage>();
    m_scans.answers.push_back(std::make_exception_ptr(ProbeTimeoutException("full_snapshot.ps1 took too long")));
    page->rescanButton()->click();
    EXPECT_EQ(page->body(), QuickScanPage::Body::loading);
    EXPECT_FALSE(page->rescanButton()->isEnabled());
    EXPECT_TRUE(page->cards().isEmpty() || !page->cards().front()->isVisible());
    page->rescanButton()->click();
    waitForScan(1);
    QTest::qWait(40);
    EXPECT_EQ(m_scans.started, 1) << "a second press during a scan runs nothing";
    ASSERT_EQ(page->body(), QuickScanPage::Body::error);
    EXPECT_FALSE(page->partsButton()->isEnabled());
    EXPECT_FALSE(page->printButton()->isEnabled());
    auto* banner = page->findChild<MessageBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->retryButton(), nullptr);

    m_scans.answers.push_back(testing::fixtureSnapshot(u"desktop"_s));
    banner->retryButton()->click();
    waitForScan(2);
    EXPECT_EQ(page->body(), QuickScanPage::Body::data);
    EXPECT_EQ(page->cards()[4]->card().status, u"No battery"_s);
}

TEST_F(ScanPagesTest, PullingTheCardsDownRescans)
{
    holdSnapshot(testing::fixtureSnapshot(u"healthy_laptop"_s));
    QuickScanPage* page = show<QuickScanPage>();
    ASSERT_EQ(page->body(), QuickScanPage::Body::data);
    auto* column = page->findChild<PageColumn*>();
    ASSERT_NE(column, nullptr);
    m_scans.answers.push_back(testing::fixtureSnapshot(u"desktop"_s));
    const QPointF at(60, 60);
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent wheel(at, column->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(column->viewport(), &wheel);
    }
    EXPECT_EQ(page->body(), QuickScanPage::Body::loading);
    waitForScan(1);
    EXPECT_EQ(page->body(), QuickScanPage::Body::data);
    EXPECT_EQ(page->cards()[4]->card().status, u"No battery"_s);
}

TEST_F(ScanPagesTest, PrintReportHandsOverTheHeldScanAndSaysWhenItFails)
{
    const DeviceSnapshot held = testing::fixtureSnapshot(u"healthy_laptop"_s);
    holdSnapshot(held);
    QuickScanPage* page = show<QuickScanPage>();
    const auto message = [this] { return m_window.findChild<ScreenLabel*>(u"transientMessage"_s); };

    std::optional<DeviceSnapshot> printed;
    ValueHolder<ReportPrinter>& printer = m_container.read(reportPrinterHolder);
    page->printButton()->click();
    QTest::qWait(20);
    EXPECT_EQ(message(), nullptr) << "without a print flow the action does nothing";
    printer.set([&printed](QWidget*, DeviceSnapshot snapshot) -> QCoro::Task<void> {
        printed = std::move(snapshot);
        co_return;
    });
    page->printButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&printed] { return printed.has_value(); }));
    EXPECT_EQ(*printed, held);
    QTest::qWait(20);
    EXPECT_EQ(message(), nullptr) << "a report that went out needs no word";

    printer.set([](QWidget*, DeviceSnapshot) -> QCoro::Task<void> {
        throw FileSystemError("the PDF could not be saved: /read-only/report.pdf: Permission denied");
        co_return;
    });
    page->printButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&message] { return message() != nullptr; }));
    EXPECT_EQ(message()->screenText(), u"The report could not be printed or saved."_s);
}

TEST_F(ScanPagesTest, PartsBannerStandsDirectlyUnderTheHeader)
{
    const DeviceSnapshot held = testing::fixtureSnapshot(u"healthy_laptop"_s);
    holdSnapshot(held);
    QuickScanPage* page = show<QuickScanPage>();
    const auto column = [page] { return page->findChild<PageColumn*>()->column(); };
    const int withoutBanner = column()->count();

    std::optional<DeviceSnapshot> bannerFor;
    m_container.read(partsBannerHolder).set([&bannerFor](AppContainer&, const DeviceSnapshot& snapshot) -> QWidget* {
        bannerFor = snapshot;
        return new ScreenLabel(u"parts changed"_s);
    });
    m_container.read(quickScanHolder).setState(AsyncValue<std::optional<DeviceSnapshot>>::data(held));
    ASSERT_EQ(bannerFor, held);
    ASSERT_EQ(column()->count(), withoutBanner + 1);
    ASSERT_NE(column()->itemAt(0), nullptr);
    EXPECT_EQ(static_cast<ScreenLabel*>(column()->itemAt(0)->widget())->screenText(), dashboardHeader(EnglishLocalizations(), held));
    EXPECT_EQ(static_cast<ScreenLabel*>(column()->itemAt(1)->widget())->screenText(), u"parts changed"_s);
}

TEST_F(ScanPagesTest, AFailedScanIsRetriedWhenTheDashboardOpensAgain)
{
    holder().setState(AsyncValue<std::optional<DeviceSnapshot>>::error(std::make_exception_ptr(std::runtime_error("boom"))));
    m_scans.answers.push_back(testing::fixtureSnapshot(u"healthy_laptop"_s));
    QuickScanPage* page = show<QuickScanPage>();
    EXPECT_EQ(page->body(), QuickScanPage::Body::error);
    waitForScan(1);
    EXPECT_EQ(page->body(), QuickScanPage::Body::data);
}

TEST_F(ScanPagesTest, CardGridHasTwoColumnsOnlyAbove900Pixels)
{
    QWidget grid;
    auto* layout = new DashboardGridLayout(&grid);
    for (int i = 0; i < 6; ++i) {
        layout->addWidget(new QWidget);
    }
    const auto columnsAt = [&](int width) {
        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        QSet<int> lefts;
        for (int i = 0; i < layout->count(); ++i) {
            lefts.insert(layout->itemAt(i)->geometry().x());
        }
        return lefts.size();
    };
    EXPECT_EQ(columnsAt(900), 1);
    EXPECT_EQ(columnsAt(901), 2);
    EXPECT_EQ(layout->itemAt(1)->geometry().x() - layout->itemAt(0)->geometry().right() - 1, 14);
    EXPECT_EQ(layout->itemAt(2)->geometry().y() - layout->itemAt(0)->geometry().bottom() - 1, 14);
}

TEST_F(ScanPagesTest, CardsOpenTheirPagesOnTopOfTheDashboard)
{
    holdSnapshot(testing::fixtureSnapshot(u"healthy_laptop"_s));
    m_router.go(u"/"_s);
    QuickScanPage* page = show<QuickScanPage>();
    ASSERT_EQ(page->cards().size(), 6);
    const QString routes[] = {u"/details/system"_s, u"/details/cpu"_s, u"/details/memory"_s,
                              u"/details/storage"_s, u"/details/battery"_s, u"/details/display"_s};
    for (int i = 0; i < 6; ++i) {
        SummaryCardView* card = page->cards()[i];
        EXPECT_EQ(card->accessibleName(), card->card().title + u" — "_s + card->card().status);
        QTest::mouseClick(card, Qt::LeftButton);
        EXPECT_EQ(m_router.location(), routes[i]);
        EXPECT_TRUE(m_router.canPop());
        m_router.pop();
        EXPECT_EQ(m_router.location(), u"/"_s);
    }
    page->partsButton()->click();
    EXPECT_EQ(m_router.location(), u"/details/parts"_s);
}

TEST_F(ScanPagesTest, BatteryPageOfASeveralPackMachine)
{
    const DeviceSnapshot snapshot = testing::fixtureSnapshot(u"dual_battery_laptop"_s);
    ASSERT_GE(snapshot.battery.packs.size(), 2U);
    holdSnapshot(snapshot);
    BatteryDetailsPage* page = show<BatteryDetailsPage>();
    ASSERT_EQ(page->body(), DetailsScaffoldFrame::Body::content);
    const QStringList texts = textsOf(*page);
    EXPECT_TRUE(texts.contains(u"Overall verdict"_s));
    EXPECT_TRUE(texts.contains(EnglishLocalizations().batteryCountMessage(static_cast<std::int64_t>(snapshot.battery.packs.size()))));
    EXPECT_EQ(page->findChildren<BatteryPackCardView*>().size(), static_cast<qsizetype>(snapshot.battery.packs.size()));
    QStringList labels;
    for (const ValueTile* tile : page->findChildren<ValueTile*>()) {
        labels << tile->accessibleName().section(u": "_s, 0, 0);
    }
    EXPECT_EQ(labels.mid(0, 4), (QStringList {u"Battery health"_s, u"Current charge"_s, u"Cycle count"_s, u"Time remaining"_s}));
}

TEST_F(ScanPagesTest, BatteryPageWithoutABatteryAndWhileLoading)
{
    holdSnapshot(testing::fixtureSnapshot(u"desktop"_s));
    BatteryDetailsPage* page = show<BatteryDetailsPage>();
    EXPECT_TRUE(textsOf(*page).contains(u"No battery detected"_s));
    EXPECT_TRUE(page->findChildren<ValueTile*>().isEmpty());
    holder().setState(AsyncValue<std::optional<DeviceSnapshot>>::loading());
    EXPECT_EQ(page->body(), DetailsScaffoldFrame::Body::loading);
}

TEST_F(ScanPagesTest, DisplayPageListsAdaptersAndPanelsAndLeadsToTheStressTest)
{
    const DeviceSnapshot snapshot = testing::fixtureSnapshot(u"healthy_laptop"_s);
    holdSnapshot(snapshot);
    m_router.go(u"/"_s);
    m_router.push(u"/details/display"_s);
    DisplayDetailsPage* page = show<DisplayDetailsPage>();
    ASSERT_EQ(page->body(), DetailsScaffoldFrame::Body::content);
    int graphicsCards = 0;
    int panels = 0;
    for (const ValueTile* tile : page->findChildren<ValueTile*>()) {
        graphicsCards += tile->accessibleName().startsWith(u"Graphics card: "_s) ? 1 : 0;
        panels += tile->accessibleName().startsWith(u"Display panel: "_s) ? 1 : 0;
    }
    EXPECT_EQ(graphicsCards, static_cast<int>(snapshot.display.adapters.size()));
    EXPECT_EQ(panels, static_cast<int>(snapshot.display.panels.size()));
    QPushButton* stress = nullptr;
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->text() == u"Graphics stress test"_s) {
            stress = button;
        }
    }
    ASSERT_NE(stress, nullptr);
    stress->click();
    EXPECT_EQ(m_router.location(), u"/details/display/stress"_s);
    m_router.pop();
    EXPECT_EQ(m_router.location(), u"/details/display"_s);
}

} // namespace
} // namespace brenvik
