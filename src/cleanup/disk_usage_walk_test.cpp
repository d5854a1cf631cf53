#include "cleanup/disk_usage_walk.h"

#include "cleanup/background_scan.h"
#include "system/file_layer_test_support.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

namespace brenvik {
namespace {

using testing::FaultyFileLayer;
using testing::FileFault;

const QString kWalkRoot = QStringLiteral("C:\\T");

class DiskUsageWalkTest : public testing::SandboxTest {
public:
    DiskUsageResult walk(const QString& root = kWalkRoot, int threads = 1) const
    {
        const std::atomic<bool> cancel { false };
        return scanDiskUsage(root, DiskScanContext { m_files, threads }, cancel, {});
    }

    void putSized(const QString& path, int bytes) const { put(path, QByteArray(bytes, 'x')); }

    std::shared_ptr<FaultyFileLayer> m_files = std::make_shared<FaultyFileLayer>();
};

// A node's child by name; fails the test when there is none.
const FolderNode* childNamed(const FolderNode& node, const QString& name)
{
    for (const FolderNode& child : node.children) {
        if (child.name == name) {
            return &child;
        }
    }
    return nullptr;
}

QStringList childNames(const FolderNode& node)
{
    QStringList names;
    for (const FolderNode& child : node.children) {
        names.append(child.aggregate ? QStringLiteral("*other %1").arg(child.aggregateCount) : child.name);
    }
    return names;
}

FolderNode sized(std::int64_t size, std::int64_t files = 1)
{
    return FolderNode { QStringLiteral("n%1").arg(size), QStringLiteral("C:\\n%1").arg(size), size, files, false, false, 0, {} };
}

TEST(GroupSmallChildren, KeepsSixtyAndFoldsTheRestWhenItHoldsBytes)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> sizes;
        qsizetype kept;
        std::optional<std::pair<std::int64_t, std::int64_t>> aggregate; // count, size
    };
    std::vector<std::int64_t> sixtyOne;
    for (int i = 1; i <= 61; ++i) {
        sixtyOne.push_back(i * 10);
    }
    std::vector<std::int64_t> sixty(sixtyOne.begin() + 1, sixtyOne.end());
    std::vector<std::int64_t> seventy = sixtyOne;
    for (int i = 0; i < 9; ++i) {
        seventy.push_back(1 + i);
    }
    const std::vector<Case> cases {
        { "61 children: 60 and an aggregate of the smallest", sixtyOne, 61, std::pair<std::int64_t, std::int64_t> { 1, 10 } },
        { "exactly 60: no aggregate", sixty, 60, std::nullopt },
        { "70: an aggregate of 10", seventy, 61, std::pair<std::int64_t, std::int64_t> { 10, 10 + 45 } },
        { "the rest all empty: no aggregate", [&] { auto s = sixty; s.push_back(0); s.push_back(0); return s; }(), 60, std::nullopt },
    };
    for (const Case& c : cases) {
        QList<FolderNode> children;
        for (const std::int64_t size : c.sizes) {
            children.append(sized(size, size == 0 ? 0 : 2));
        }
        const QList<FolderNode> grouped = groupSmallChildren(children);
        ASSERT_EQ(grouped.size(), c.kept) << c.name;
        EXPECT_TRUE(std::is_sorted(grouped.begin(), grouped.begin() + std::min<qsizetype>(60, grouped.size()),
            [](const FolderNode& a, const FolderNode& b) { return a.size > b.size; }))
            << c.name;
        if (c.aggregate) {
            const FolderNode& rest = grouped.last();
            EXPECT_TRUE(rest.aggregate && rest.isDir && rest.name.isEmpty() && rest.path.isEmpty()) << c.name;
            EXPECT_EQ(rest.aggregateCount, c.aggregate->first) << c.name;
            EXPECT_EQ(rest.size, c.aggregate->second) << c.name;
            EXPECT_EQ(rest.files, 2 * c.aggregate->first) << c.name;
            EXPECT_FALSE(canDrillInto(rest)) << c.name;
        } else {
            EXPECT_FALSE(grouped.last().aggregate) << c.name;
        }
    }
}

TEST_F(DiskUsageWalkTest, SizesCountsAndNodesFollowTheTreeWithinItsBounds)
{
    putSized(kWalkRoot + QStringLiteral("\\big.bin"), 500);
    putSized(kWalkRoot + QStringLiteral("\\empty.txt"), 0);
    makeFolder(kWalkRoot + QStringLiteral("\\hollow"));
    // Nine levels down: counted by every ancestor, a node of its own nowhere.
    QString deep = kWalkRoot;
    for (int level = 1; level <= 8; ++level) {
        deep += QStringLiteral("\\l%1").arg(level);
    }
    putSized(deep + QStringLiteral("\\deep.bin"), 70);
    putSized(kWalkRoot + QStringLiteral("\\l1\\near.bin"), 30);

    const DiskUsageResult result = walk();
    EXPECT_EQ(result.inaccessible, 0);
    EXPECT_EQ(result.tree.name, QStringLiteral("T"));
    EXPECT_EQ(result.tree.path, kWalkRoot);
    EXPECT_TRUE(result.tree.isDir);
    EXPECT_EQ(result.tree.size, 600);
    EXPECT_EQ(result.tree.files, 4) << "the zero-byte file counts";
    EXPECT_EQ(childNames(result.tree), (QStringList { QStringLiteral("big.bin"), QStringLiteral("l1") }))
        << "the zero-byte file and the empty folder have no node";

    const FolderNode* big = childNamed(result.tree, QStringLiteral("big.bin"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(*big, (FolderNode { QStringLiteral("big.bin"), kWalkRoot + QStringLiteral("\\big.bin"), 500, 1, false, false, 0, {} }));

    const FolderNode* level = childNamed(result.tree, QStringLiteral("l1"));
    for (int depth = 1; depth <= 8; ++depth) {
        ASSERT_NE(level, nullptr) << "level " << depth;
        EXPECT_EQ(level->size, depth == 1 ? 100 : 70) << "level " << depth;
        EXPECT_EQ(level->files, depth == 1 ? 2 : 1) << "level " << depth;
        if (depth == 8) {
            EXPECT_TRUE(level->children.isEmpty()) << "the file 9 levels below the root has no node";
            break;
        }
        level = childNamed(*level, QStringLiteral("l%1").arg(depth + 1));
    }
    ASSERT_EQ(result.largest.size(), 4);
    EXPECT_EQ(result.largest[0], (LargeFile { kWalkRoot + QStringLiteral("\\big.bin"), 500 }));
    EXPECT_EQ(result.largest[1], (LargeFile { deep + QStringLiteral("\\deep.bin"), 70 })) << "deep files are in the list";
    EXPECT_EQ(result.largest[3].size, 0) << "zero-byte files too";
}

TEST_F(DiskUsageWalkTest, LinksJunctionsAndLoopsAreNeitherFollowedNorCounted)
{
    putSized(QStringLiteral("C:\\Elsewhere\\huge.bin"), 4000);
    putSized(kWalkRoot + QStringLiteral("\\Data\\a.bin"), 10);
    putSized(kWalkRoot + QStringLiteral("\\Target\\b.bin"), 20);
    makeLink(kWalkRoot + QStringLiteral("\\Link"), QStringLiteral("C:\\Elsewhere"));
    makeLink(kWalkRoot + QStringLiteral("\\Data\\Loop"), kWalkRoot);
    makeLink(kWalkRoot + QStringLiteral("\\file-link.bin"), QStringLiteral("C:\\Elsewhere\\huge.bin"));
    m_files->showAsJunction(kWalkRoot + QStringLiteral("\\Target"), QStringLiteral("C:\\Moved"));

    for (const int threads : { 1, 3 }) {
        const DiskUsageResult result = walk(kWalkRoot, threads);
        EXPECT_EQ(result.tree.size, 10) << threads << " threads";
        EXPECT_EQ(result.tree.files, 1) << threads << " threads";
        EXPECT_EQ(childNames(result.tree), QStringList { QStringLiteral("Data") }) << threads << " threads";
        EXPECT_EQ(result.largest.size(), 1) << threads << " threads";
        EXPECT_EQ(result.inaccessible, 0) << threads << " threads";
    }
}

TEST_F(DiskUsageWalkTest, AFolderThatCannotBeListedCountsOnceAndHasNoNode)
{
    putSized(kWalkRoot + QStringLiteral("\\Open\\a.bin"), 10);
    putSized(kWalkRoot + QStringLiteral("\\Open\\Locked\\b.bin"), 20);
    putSized(kWalkRoot + QStringLiteral("\\Shut\\c.bin"), 40);
    m_files->inject(FileFault(FileOperation::list, 5, QStringLiteral("\\Open\\Locked")));
    m_files->inject(FileFault(FileOperation::list, 5, QStringLiteral("\\Shut")));

    const DiskUsageResult result = walk(kWalkRoot, 1);
    EXPECT_EQ(result.inaccessible, 2);
    EXPECT_EQ(result.tree.size, 10);
    EXPECT_EQ(childNames(result.tree), QStringList { QStringLiteral("Open") });
    EXPECT_EQ(childNames(result.tree.children[0]), QStringList { QStringLiteral("a.bin") });
}

TEST_F(DiskUsageWalkTest, ARootThatCannotBeListedGivesAnEmptyTreeAndOneUnreadableItem)
{
    putSized(kWalkRoot + QStringLiteral("\\a.bin"), 10);
    m_files->inject(FileFault(FileOperation::walk, 5, kWalkRoot));
    const DiskUsageResult refused = walk(kWalkRoot);
    EXPECT_EQ(refused, (DiskUsageResult { FolderNode { QStringLiteral("T"), kWalkRoot, 0, 0, true, false, 0, {} }, {}, 1 }));

    // An empty drive root is named by its whole path.
    makeFolder(QStringLiteral("D:\\"));
    const DiskUsageResult empty = walk(QStringLiteral("D:\\"));
    EXPECT_EQ(empty, (DiskUsageResult { FolderNode { QStringLiteral("D:\\"), QStringLiteral("D:\\"), 0, 0, true, false, 0, {} }, {}, 0 }));
}

TEST_F(DiskUsageWalkTest, TheLargestListKeepsTheTwoHundredLargest)
{
    // 450 files of distinct sizes, listed in no particular order.
    for (int i = 1; i <= 450; ++i) {
        putSized(kWalkRoot + QStringLiteral("\\f%1.bin").arg((i * 7919) % 450), (i * 7919) % 450 + 1);
    }
    const DiskUsageResult result = walk(kWalkRoot, 1);
    ASSERT_EQ(result.largest.size(), 200);
    for (int rank = 0; rank < 200; ++rank) {
        EXPECT_EQ(result.largest[rank].size, 450 - rank) << rank;
    }
    EXPECT_EQ(result.largest[0].path, kWalkRoot + QStringLiteral("\\f449.bin"));
    EXPECT_EQ(result.tree.children.size(), 61);
    EXPECT_EQ(result.tree.children.last().aggregateCount, 390);
}

TEST_F(DiskUsageWalkTest, NamesInAnyScriptAndOfFullLengthKeepTheirLetters)
{
    const QString arabic = QStringLiteral("تقارير \u200Fالعمل");
    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".bin");
    putSized(kWalkRoot + QLatin1Char('\\') + arabic + QStringLiteral("\\ملف.txt"), 12);
    putSized(kWalkRoot + QLatin1Char('\\') + longName, 3);
    const DiskUsageResult result = walk();
    EXPECT_EQ(childNames(result.tree), (QStringList { arabic, longName }));
    EXPECT_EQ(result.tree.children[0].children[0].path, kWalkRoot + QLatin1Char('\\') + arabic + QStringLiteral("\\ملف.txt"));
}

TEST_F(DiskUsageWalkTest, ProgressComesEveryTwoThousandFilesAndCancelStopsTheWalk)
{
    for (int i = 0; i < 4500; ++i) {
        putSized(kWalkRoot + QStringLiteral("\\d%1\\f%2").arg(i % 3).arg(i), 1);
    }
    std::vector<std::int64_t> counts;
    const std::atomic<bool> cancel { false };
    scanDiskUsage(kWalkRoot, DiskScanContext { m_files, 1 }, cancel, [&](const DiskScanProgress& progress) {
        counts.push_back(progress.filesScanned);
        EXPECT_EQ(progress.bytesScanned, progress.filesScanned);
        EXPECT_TRUE(progress.currentPath.startsWith(kWalkRoot + QStringLiteral("\\d"))) << progress.currentPath.toStdString();
    });
    EXPECT_EQ(counts, (std::vector<std::int64_t> { 2000, 4000 }));

    for (const int threads : { 1, 3 }) {
        std::atomic<bool> stop { false };
        std::atomic<int> progressAfterStop { 0 };
        EXPECT_THROW(scanDiskUsage(kWalkRoot, DiskScanContext { m_files, threads }, stop,
                         [&](const DiskScanProgress&) {
                             progressAfterStop += stop.load() ? 1 : 0;
                             stop = true;
                         }),
            ScanCancelled)
            << threads << " threads";
        EXPECT_EQ(progressAfterStop, 0) << threads << " threads: the walk ends at the next entry";
    }
}

// A generated tree with files on several levels and of repeated sizes.
void generateTree(const std::filesystem::path& root, int folders, int filesPerFolder)
{
    std::filesystem::create_directories(root);
    for (int f = 0; f < folders; ++f) {
        const std::filesystem::path folder = root / ("a" + std::to_string(f % 37)) / ("b" + std::to_string(f % 11)) / ("c" + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < filesPerFolder; ++i) {
            const std::string name = (folder / ("f" + std::to_string(i))).string();
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, ((f * 131 + i * 17) % 5000) * 3), 0);
            ::close(fd);
        }
    }
}

// Generated trees go on the drive in memory where the machine has one.
QString generatedRoot(const testing::SandboxTest& test)
{
    return test.drivesOnTwoFileSystems() ? QStringLiteral("D:\\T") : kWalkRoot;
}

TEST_F(DiskUsageWalkTest, TheFannedOutWalkGivesWhatOneWalkGives)
{
    const QString root = generatedRoot(*this);
    generateTree(local(root), 600, 5);
    putSized(root + QStringLiteral("\\top.bin"), 9);
    const DiskUsageResult one = walk(root, 1);
    const DiskUsageResult four = walk(root, 4);
    EXPECT_EQ(one.tree, four.tree);
    EXPECT_EQ(one.inaccessible, four.inaccessible);
    ASSERT_EQ(one.largest.size(), four.largest.size());
    for (qsizetype i = 0; i < one.largest.size(); ++i) {
        EXPECT_EQ(one.largest[i].size, four.largest[i].size) << i;
    }
}

// The independent count: find's sizes of every file below the folder.
std::vector<std::int64_t> findSizes(const std::filesystem::path& folder)
{
    QProcess find;
    find.start(QStringLiteral("find"), { QString::fromStdString(folder.string()), QStringLiteral("-type"), QStringLiteral("f"),
                                           QStringLiteral("-printf"), QStringLiteral("%s\\n") });
    find.waitForFinished(120000);
    std::vector<std::int64_t> sizes;
    for (const QByteArray& line : find.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) {
            sizes.push_back(line.toLongLong());
        }
    }
    return sizes;
}

TEST_F(DiskUsageWalkTest, TotalsAndTheLargestListMatchFindOnALargeTree)
{
    const QString root = generatedRoot(*this);
    generateTree(local(root), 30000, 10);
    std::vector<std::int64_t> sizes = findSizes(local(root));
    ASSERT_EQ(sizes.size(), 300000u);
    const DiskUsageResult result = walk(root, DiskScanContext::defaultDiskScanThreads());
    std::int64_t total = 0;
    for (const std::int64_t size : sizes) {
        total += size;
    }
    EXPECT_EQ(result.tree.files, 300000);
    EXPECT_EQ(result.tree.size, total);
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    ASSERT_EQ(result.largest.size(), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(result.largest[i].size, sizes[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_LE(result.tree.children.size(), 61);
}

} // namespace
} // namespace brenvik
