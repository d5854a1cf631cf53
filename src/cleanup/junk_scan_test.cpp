#include "cleanup/junk_scan.h"

#include "cleanup/junk_scan_result.h"
#include "system/completion.h"
#include "system/system_test_support.h"
#include "system/file_layer_test_support.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <variant>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::FaultyFileLayer;
using testing::kUserTemp;

class JunkScanTest : public testing::SandboxTest {
protected:
    JunkScanContext context() const { return JunkScanContext { m_files, systemWindowsEnvironment(), &MicroTime::now }; }

    std::shared_ptr<FaultyFileLayer> m_files = std::make_shared<FaultyFileLayer>();
};

// An environment whose every read fails: a walk that cannot go on.
class BrokenEnvironment : public WindowsEnvironment {
public:
    std::optional<QString> variable(const QString&) const override { throw std::runtime_error("environment block unreadable"); }
    QString temporaryFolder() const override { return {}; }
};

TEST_F(JunkScanTest, TheWorkersRecordsBecomeTheResultWithProgressOnThisThread)
{
    put(kUserTemp + QStringLiteral("\\a.tmp"), "aaa");
    put(QStringLiteral("C:\\WINDOWS\\Minidump\\1.dmp"), "d");
    BackgroundScan scan;
    std::vector<std::pair<CleanCategoryId, int>> progress;
    const QThread* progressThread = nullptr;
    const std::vector<CleanCategoryId> categories { CleanCategoryId::userTemp, CleanCategoryId::crashDumps, CleanCategoryId::prefetch };
    const JunkScanResult result = await(startJunkScan(
        scan, categories,
        [&](CleanCategoryId category, int records) {
            progress.emplace_back(category, records);
            progressThread = QThread::currentThread();
        },
        context()));
    EXPECT_EQ(progress,
        (std::vector<std::pair<CleanCategoryId, int>> {
            { CleanCategoryId::userTemp, 2 }, { CleanCategoryId::crashDumps, 4 }, { CleanCategoryId::prefetch, 1 } }));
    EXPECT_EQ(progressThread, QThread::currentThread());
    ASSERT_EQ(result.categories.size(), 3u);
    EXPECT_EQ(result.categories[0].totalBytes(), 3);
    EXPECT_EQ(result.categories[1].itemCount(), 1);
    EXPECT_EQ(result.categories[2].unavailableReason, CategoryUnavailableReason::notPresent);
    EXPECT_FALSE(scan.stopped());
    EXPECT_FALSE(scan.hasWorker());
    EXPECT_FALSE(scan.hasReplyPort());
}

TEST_F(JunkScanTest, AWalkThatFailsFailsTheScanWithItsText)
{
    BackgroundScan scan;
    JunkScanContext broken = context();
    broken.environment = std::make_shared<BrokenEnvironment>();
    try {
        await(startJunkScan(scan, { CleanCategoryId::userTemp }, {}, broken));
        ADD_FAILURE() << "the scan succeeded";
    } catch (const JunkScanError& error) {
        EXPECT_STREQ(error.what(), "environment block unreadable");
    }
    EXPECT_FALSE(scan.hasReplyPort());
}

TEST_F(JunkScanTest, CancellingWhileTheWorkerStartsGivesTheEmptyResult)
{
    put(kUserTemp + QStringLiteral("\\a.tmp"));
    BackgroundScan scan;
    auto task = startJunkScan(scan, { CleanCategoryId::userTemp }, {}, context());
    EXPECT_FALSE(scan.hasWorker()) << "still starting";
    scan.cancel();
    EXPECT_EQ(await(std::move(task)), JunkScanResult());
    EXPECT_TRUE(scan.stopped());
    EXPECT_FALSE(scan.hasWorker());
    EXPECT_FALSE(scan.hasReplyPort());
}

TEST_F(JunkScanTest, CancellingMidWalkEndsTheScanAtOnceAndTheWorkerAtItsNextEntry)
{
    put(QStringLiteral("C:\\WINDOWS\\Temp\\w.tmp"));
    for (int i = 0; i < 500; ++i) {
        put(kUserTemp + QStringLiteral("\\big\\f%1.tmp").arg(i));
    }
    m_files->holdNext(FileOperation::walk, kUserTemp + QStringLiteral("\\big"));
    BackgroundScan scan;
    auto walking = std::make_shared<Completion<std::monostate>>();
    int progressCalls = 0;
    auto task = startJunkScan(
        scan, { CleanCategoryId::windowsTemp, CleanCategoryId::userTemp },
        [&](CleanCategoryId, int) {
            ++progressCalls;
            walking->complete({});
        },
        context());
    await(testing::completed(walking));
    ASSERT_TRUE(m_files->waitUntilHeld(10s));
    EXPECT_TRUE(scan.hasWorker());

    QElapsedTimer clock;
    clock.start();
    scan.cancel();
    const JunkScanResult result = await(std::move(task));
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(result, JunkScanResult());
    EXPECT_TRUE(scan.stopped());

    m_files->release();
    ASSERT_TRUE(m_files->waitUntilHeldCallReturned(10s));
    EXPECT_LE(m_files->entriesVisitedAfterRelease(), 1);
    EXPECT_EQ(progressCalls, 1) << "nothing after the cancel reaches the owner";
}

} // namespace
} // namespace brenvik
