#include "cleanup/ui/disk_usage_page.h"

#include "cleanup/disk_usage_notifier.h"
#include "cleanup/fixed_drives.h"
#include "cleanup/ui/treemap_view.h"
#include "system/file_layer_test_support.h"
#include "ui_kit/ui/screen_text.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

const AppLocalizations& englishTexts()
{
    return lookupAppLocalizations(QLocale(QLocale::English));
}

FolderNode treeNode(const QString& name, std::int64_t size, QList<FolderNode> children = {}, bool isDir = true)
{
    return FolderNode { name, QStringLiteral("C:\\") + name, size, 1, isDir, false, 0, std::move(children) };
}

class DiskUsagePageTest : public testing::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        applyLocale(QStringLiteral("en"));
        m_container.overrideWith(fixedDrivesHolder, [](AppContainer&) {
            return std::make_unique<FixedDrivesHolder>([]() -> QCoro::Task<std::vector<FixedDrive>> {
                co_return parseFixedDrives(Json::parse(R"([{"DeviceID": "D:", "Size": 2147483648, "FreeSpace": 1073741824},
                                                             {"DeviceID": "C:", "Size": 4294967296, "FreeSpace": 1073741824}])")
                                               .get<std::vector<Json>>());
            });
        });
        m_container.overrideWith(diskUsageHolder, [this](AppContainer&) {
            return std::make_unique<DiskUsageNotifier>(DiskScanContext { m_files, 1 }, [] { return false; });
        });
        m_window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        m_window.resize(1280, 820);
    }

    void TearDown() override
    {
        m_container.disposeAll();
        applyLocale(QStringLiteral("ar"));
        SandboxTest::TearDown();
    }

    DiskUsagePage* show()
    {
        auto* page = new DiskUsagePage(m_container, &m_window);
        page->resize(m_window.size());
        m_window.show();
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    DiskUsageNotifier& notifier() { return m_container.read(diskUsageHolder); }

    static QStringList texts(const QWidget& widget)
    {
        QStringList texts;
        for (const ScreenLabel* label : widget.findChildren<ScreenLabel*>()) {
            if (label->isVisibleTo(&widget)) {
                texts << label->screenText();
            }
        }
        return texts;
    }

    std::shared_ptr<testing::FaultyFileLayer> m_files = std::make_shared<testing::FaultyFileLayer>();
    AppContainer m_container;
    QWidget m_window;
};

TEST_F(DiskUsagePageTest, DrivesInOrderAScanAndTheTreemapToDrillInto)
{
    put(QStringLiteral("C:\\Big\\Inner\\a.bin"), QByteArray(3000, 'a'));
    put(QStringLiteral("C:\\Big\\b.bin"), QByteArray(1000, 'b'));
    put(QStringLiteral("C:\\small.bin"), QByteArray(500, 's'));
    DiskUsagePage* page = show();
    EXPECT_TRUE(texts(*page).contains(englishTexts().diskPickDrive()));
    EXPECT_FALSE(page->stopButton()->isVisibleTo(page));
    ASSERT_EQ(page->driveButtons().size(), 2);
    EXPECT_EQ(page->driveButtons()[0]->text(), QStringLiteral("C:  3.0 GB used of 4.0 GB"));
    EXPECT_EQ(page->driveButtons()[1]->text(), QStringLiteral("D:  1.0 GB used of 2.0 GB"));

    m_files->holdNext(FileOperation::walk, QStringLiteral("C:\\"));
    page->driveButtons()[0]->click();
    ASSERT_TRUE(m_files->waitUntilHeld(std::chrono::seconds(10)));
    EXPECT_EQ(notifier().state().drive, QStringLiteral("C:\\"));
    EXPECT_TRUE(page->stopButton()->isVisibleTo(page));
    EXPECT_FALSE(page->driveButtons()[0]->isEnabled()) << "no second scan while one runs";
    EXPECT_TRUE(texts(*page).contains(QStringLiteral("Scanning C:\\")));
    m_files->release();
    QTRY_COMPARE_WITH_TIMEOUT(notifier().state().phase, DiskUsagePhase::done, 10000);

    TreemapView* map = page->treemap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(page->driveButtons()[0]->isEnabled());
    QTRY_VERIFY(!map->tiles().empty());
    ASSERT_EQ(map->tiles().size(), 2u);
    const TreemapTile big = map->tiles()[0];
    const QPoint inBig(static_cast<int>(big.left + big.width / 2), static_cast<int>(big.top + big.height / 2));
    QTest::mouseMove(map, inBig);
    EXPECT_EQ(map->hovered(), 0);
    const int repaints = map->repaintRequests();
    QTest::mouseMove(map, inBig + QPoint(3, 3));
    EXPECT_EQ(map->repaintRequests(), repaints) << "the same tile: no repaint";
    const TreemapTile small = map->tiles()[1];
    QTest::mouseMove(map, QPoint(static_cast<int>(small.left + small.width / 2), static_cast<int>(small.top + small.height / 2)));
    EXPECT_EQ(map->hovered(), 1);
    EXPECT_EQ(map->repaintRequests(), repaints + 1);

    QTest::mouseClick(map, Qt::LeftButton, {}, inBig);
    ASSERT_EQ(notifier().state().path.size(), 1);
    EXPECT_EQ(notifier().state().path[0].name, QStringLiteral("Big"));
    ASSERT_EQ(page->breadcrumb().size(), 2);
    EXPECT_EQ(page->breadcrumb()[1]->text(), QStringLiteral("Big"));
    EXPECT_TRUE(texts(*page).contains(QStringLiteral("3.9 KB — 2 files")));
    page->breadcrumb()[0]->click();
    EXPECT_TRUE(notifier().state().path.isEmpty());
}

TEST_F(DiskUsagePageTest, TheNoticeTheAggregateAndTheErrorBanner)
{
    FolderNode rest { QString(), QString(), 40, 4, true, true, 4, {} };
    FolderNode root { QStringLiteral("C:\\"), QStringLiteral("C:\\"), 100, 5, true, false, 0,
        { treeNode(QStringLiteral("Only"), 60, { treeNode(QStringLiteral("x"), 60, {}, false) }), rest } };
    DiskUsageState state;
    state.phase = DiskUsagePhase::done;
    state.drive = QStringLiteral("C:\\");
    state.result = DiskUsageResult { root, {}, 3 };
    notifier().setState(state);
    DiskUsagePage* page = show();
    EXPECT_TRUE(texts(*page).contains(
        QStringLiteral("The numbers are incomplete: Windows refused to read 3 items — Relaunch as administrator for wider coverage.")));
    EXPECT_TRUE(texts(*page).contains(englishTexts().diskNoFiles()));
    TreemapView* map = page->treemap();
    ASSERT_NE(map, nullptr);
    QTRY_COMPARE(map->tiles().size(), 2u);
    const TreemapTile other = map->tiles()[1];
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(static_cast<int>(other.left + other.width / 2), static_cast<int>(other.top + other.height / 2)));
    EXPECT_TRUE(notifier().state().path.isEmpty()) << "the aggregate cannot be opened";

    state.phase = DiskUsagePhase::error;
    state.result.reset();
    state.error = QStringLiteral("Space scan failed: broken");
    notifier().setState(state);
    EXPECT_TRUE(texts(*page).contains(QStringLiteral("Space scan failed: broken")));
    ASSERT_NE(page->retryButton(), nullptr);
    page->retryButton()->click();
    EXPECT_EQ(notifier().state().phase, DiskUsagePhase::scanning);
    QTRY_COMPARE_WITH_TIMEOUT(notifier().state().phase, DiskUsagePhase::done, 10000);
}

} // namespace
} // namespace brenvik
