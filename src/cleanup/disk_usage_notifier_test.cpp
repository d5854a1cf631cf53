#include "cleanup/disk_usage_notifier.h"

#include "base/app_localizations.h"
#include "system/file_layer_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::FaultyFileLayer;

const QString kScanRoot = QStringLiteral("C:\\T");

// A file layer whose walks fail with something other than a file-system error.
class ExplodingFileLayer final : public FileLayer {
public:
    void walk(const QString&, TreeVisitor&) override { fail(); }
    FileStatus status(const QString&) override { fail(); }
    std::vector<FolderEntry> list(const QString&) override { fail(); }
    void createFolder(const QString&) override { fail(); }
    void rename(const QString&, const QString&, bool) override { fail(); }
    void copyFile(const QString&, const QString&) override { fail(); }
    void removeFile(const QString&) override { fail(); }
    void removeFolder(const QString&) override { fail(); }
    void removeLink(const QString&) override { fail(); }
    void setModified(const QString&, MicroTime) override { fail(); }
    QByteArray readFile(const QString&, std::uint64_t) override { fail(); }
    void writeFile(const QString&, const QByteArray&, WriteMode, bool) override { fail(); }
    QString finalPath(const QString&) override { fail(); }

private:
    [[noreturn]] static void fail() { throw std::runtime_error("the volume went away"); }
};

class DiskUsageNotifierTest : public testing::SandboxTest {
public:
    DiskUsageNotifier& notifier()
    {
        if (!m_notifier) {
            m_notifier = std::make_unique<DiskUsageNotifier>(DiskScanContext { m_files, 1 }, [this] { return m_elevated; });
        }
        return *m_notifier;
    }

    void putFiles(int count, const QString& folder = kScanRoot) const
    {
        for (int i = 0; i < count; ++i) {
            put(folder + QStringLiteral("\\f%1").arg(i), "ab");
        }
    }

    bool m_elevated = false;
    std::shared_ptr<FaultyFileLayer> m_files = std::make_shared<FaultyFileLayer>();
    std::unique_ptr<DiskUsageNotifier> m_notifier;
};

TEST_F(DiskUsageNotifierTest, AScanRunsToItsResultAndTheDrillDownWalksItsTree)
{
    putFiles(4100, kScanRoot + QStringLiteral("\\Big"));
    put(kScanRoot + QStringLiteral("\\Big\\Inner\\x.bin"), "xyz");
    put(kScanRoot + QStringLiteral("\\small.txt"), "s");
    EXPECT_FALSE(notifier().state().elevated);
    EXPECT_EQ(currentNode(notifier().state()), std::nullopt);

    m_elevated = true;
    std::vector<DiskUsagePhase> phases;
    QObject::connect(&notifier(), &Holder::changed, [&] { phases.push_back(notifier().state().phase); });
    await(notifier().scan(kScanRoot));
    const DiskUsageState& state = notifier().state();
    EXPECT_EQ(state.phase, DiskUsagePhase::done);
    EXPECT_EQ(state.drive, kScanRoot);
    EXPECT_TRUE(state.elevated) << "read again when the scan starts";
    EXPECT_EQ(state.error, std::nullopt);
    ASSERT_TRUE(state.progress.has_value());
    EXPECT_EQ(state.progress->filesScanned, 4000);
    EXPECT_EQ(state.progress->bytesScanned, 8000);
    EXPECT_EQ(phases.front(), DiskUsagePhase::scanning);
    ASSERT_TRUE(state.result.has_value());
    EXPECT_EQ(state.result->tree.files, 4102);
    EXPECT_EQ(currentNode(state), state.result->tree);

    const FolderNode big = state.result->tree.children[0];
    ASSERT_EQ(big.name, QStringLiteral("Big"));
    notifier().drillInto(big.children.last()); // the aggregate: no way in
    notifier().drillInto(state.result->tree.children[1]); // a file
    EXPECT_TRUE(notifier().state().path.isEmpty());
    notifier().drillInto(big);
    const FolderNode inner = big.children[0];
    ASSERT_EQ(inner.name, QStringLiteral("Inner"));
    notifier().drillInto(inner);
    EXPECT_EQ(notifier().state().path, (QList<FolderNode> { big, inner }));
    EXPECT_EQ(currentNode(notifier().state()), inner);
    notifier().goToLevel(5);
    EXPECT_EQ(notifier().state().path.size(), 2);
    notifier().goToLevel(0);
    EXPECT_EQ(currentNode(notifier().state()), big);
    notifier().goToLevel(-1);
    EXPECT_EQ(currentNode(notifier().state()), notifier().state().result->tree);
}

TEST_F(DiskUsageNotifierTest, StopReturnsToIdleWithoutAResultAndANewScanKeepsTheOldProgress)
{
    putFiles(2100);
    await(notifier().scan(kScanRoot));
    ASSERT_EQ(notifier().state().progress->filesScanned, 2000);
    notifier().drillInto(notifier().state().result->tree);

    m_files->holdNext(FileOperation::walk, kScanRoot);
    auto task = notifier().scan(kScanRoot);
    ASSERT_TRUE(m_files->waitUntilHeld(10s));
    EXPECT_EQ(notifier().state().phase, DiskUsagePhase::scanning);
    EXPECT_EQ(notifier().state().result, std::nullopt);
    EXPECT_TRUE(notifier().state().path.isEmpty());
    EXPECT_EQ(notifier().state().progress->filesScanned, 2000) << "the previous numbers until the first message";

    notifier().stop();
    await(std::move(task));
    EXPECT_EQ(notifier().state().phase, DiskUsagePhase::idle);
    EXPECT_EQ(notifier().state().result, std::nullopt);
    m_files->release();
    ASSERT_TRUE(m_files->waitUntilHeldCallReturned(10s));
    EXPECT_LE(m_files->entriesVisitedAfterRelease(), 1);

    await(notifier().scan(kScanRoot));
    EXPECT_EQ(notifier().state().phase, DiskUsagePhase::done) << "the drive list is usable again";
}

TEST_F(DiskUsageNotifierTest, FailuresAndRefusedRoots)
{
    applyLocale(QStringLiteral("en"));
    DiskUsageNotifier failing(DiskScanContext { std::make_shared<ExplodingFileLayer>(), 1 }, [] { return false; });
    await(failing.scan(QStringLiteral("C:\\")));
    EXPECT_EQ(failing.state().phase, DiskUsagePhase::error);
    EXPECT_EQ(failing.state().drive, QStringLiteral("C:\\")) << "kept for Retry";
    ASSERT_TRUE(failing.state().error.has_value());
    EXPECT_TRUE(failing.state().error->startsWith(QStringLiteral("Space scan failed: "))) << failing.state().error->toStdString();
    applyLocale(QStringLiteral("ar"));

    m_files->inject(testing::FileFault(FileOperation::walk, 5, kScanRoot));
    await(notifier().scan(kScanRoot));
    EXPECT_EQ(notifier().state().phase, DiskUsagePhase::done);
    EXPECT_EQ(notifier().state().result->inaccessible, 1);
    EXPECT_EQ(notifier().state().result->tree.size, 0);
    EXPECT_TRUE(notifier().state().result->tree.children.isEmpty());
}

} // namespace
} // namespace brenvik
