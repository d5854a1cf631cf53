#include "rescue/capacity_test_engine.h"
#include "rescue/capacity_test_support.h"
#include "rescue/capacity_verdict.h"

#include "base/app_localizations.h"
#include "system/file_layer_test_support.h"
#include "system/win32/raw_volume_reader.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <cstdlib>

namespace brenvik {

void PrintTo(const CapacityCheckpoint& c, std::ostream* out)
{
    *out << c.position << (c.matched ? " matched" : "") << (c.readError ? " readError" : "");
}

namespace {

using testing::FakeCapacityVolume;
using testing::FakeDrive;

constexpr std::int64_t kMinimumFree = 34'603'008;
constexpr std::int64_t kBlock = 4'194'304;

// The process-wide catalogue in English while it lives (it starts as Arabic).
struct EnglishCatalogue {
    EnglishCatalogue() { applyLocale(QStringLiteral("en")); }
    ~EnglishCatalogue() { applyLocale(QStringLiteral("ar")); }
};

CapacityTestResult runOn(FakeCapacityVolume& volume, std::int64_t freeBytes, const CapacityCancelled& cancelled = {})
{
    return runCapacityTest(volume, cancelled, {}, freeBytes);
}

TEST(CapacityTestPlanTest, ReserveSpaceAndCheckpointCount)
{
    struct Case {
        std::int64_t freeBytes;
        std::int64_t reserve;
        std::int64_t testBytes;
        int checkpoints;
    };
    const Case cases[] = {
        { kMinimumFree, 1'048'576, 33'554'432, 4 },
        { 1'000'000'000, 20'000'000, 979'996'672, 24 },
        // The 2 % reaches the 200 MiB ceiling exactly here…
        { 10'485'760'000, 209'715'200, 10'276'044'800, 24 },
        { 64'000'000'000, 209'715'200, 63'790'284'800, 24 },
        // …and stays on the 1 MiB floor up to here.
        { 52'428'800, 1'048'576, 51'380'224, 6 },
        { 110'098'808, 2'201'976, 107'896'832, 12 },
        { 157'286'400, 3'145'728, 154'140'672, 18 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeBytes);
        const std::optional<CapacityTestPlan> plan = planCapacityTest(c.freeBytes);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(*plan, (CapacityTestPlan { c.reserve, c.testBytes, c.checkpoints }));
    }
    EXPECT_EQ(planCapacityTest(kMinimumFree - 1), std::nullopt);
    EXPECT_EQ(planCapacityTest(0), std::nullopt);
    EXPECT_EQ(planCapacityTest(-5), std::nullopt);

    const CapacityTestPlan smallest = *planCapacityTest(kMinimumFree);
    EXPECT_EQ((std::vector<std::int64_t> { checkpointTarget(smallest, 0), checkpointTarget(smallest, 1), checkpointTarget(smallest, 2),
                  checkpointTarget(smallest, 3) }),
        (std::vector<std::int64_t> { 0, 8'388'608, 16'777'216, 25'165'824 }));
}

TEST(CapacityTestFiles, NamesAndTheCaseSensitivePattern)
{
    EXPECT_EQ(capacityTestFileName(0), QStringLiteral("bvflashtest_000.bin"));
    EXPECT_EQ(capacityTestFileName(12), QStringLiteral("bvflashtest_012.bin"));
    EXPECT_EQ(capacityTestFileName(1234), QStringLiteral("bvflashtest_1234.bin"));
    for (const char* name : { "bvflashtest.bin", "bvflashtest_000.bin", "bvflashtest_0001.bin", "bvflashtest_123456.bin" }) {
        EXPECT_TRUE(isCapacityTestFileName(QString::fromUtf8(name))) << name;
    }
    for (const char* name : { "BVFLASHTEST.BIN", "bvflashtest_00.bin", "bvflashtest_000.bin.txt", "xbvflashtest.bin",
             "bvflashtest_00a.bin", "bvflashtest000.bin", "bvflashtest_.bin", "bvflashtest.BIN" }) {
        EXPECT_FALSE(isCapacityTestFileName(QString::fromUtf8(name))) << name;
    }
    for (const char* name : { "..", "sub\\x.bin", "sub/x.bin", "E:x.bin", "" }) {
        EXPECT_THROW(checkRootFileName(QString::fromUtf8(name)), std::invalid_argument) << name;
    }
}

TEST(CapacityTestEngine, TooLittleFreeSpaceTouchesNoFile)
{
    const EnglishCatalogue english;
    FakeCapacityVolume volume(FakeDrive::of(FakeDrive::Kind::genuine, 40 << 20), { QStringLiteral("bvflashtest.bin") });
    const CapacityTestResult result = runOn(volume, kMinimumFree - 1);
    EXPECT_EQ(result, (CapacityTestResult { 0, {}, QStringLiteral("Not enough free space to run the test"), true, std::nullopt }));
    EXPECT_TRUE(volume.writes().empty());
    EXPECT_EQ(volume.files().count(QStringLiteral("bvflashtest.bin")), 1u) << "not even old test files are deleted";
}

// The smallest test, on a drive that keeps everything: the layout the
// arithmetic promises, and every checkpoint read back uncached.
TEST(CapacityTestEngine, AGenuineDrivePassesEveryCheckpoint)
{
    FakeCapacityVolume volume(FakeDrive::of(FakeDrive::Kind::genuine, 40 << 20));
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    const CapacityTestResult result = runCapacityTest(
        volume, {}, [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); }, kMinimumFree);
    EXPECT_EQ(result,
        (CapacityTestResult { 29'360'128,
            { { 0, true, false }, { 8'388'608, true, false }, { 16'777'216, true, false }, { 25'165'824, true, false } },
            std::nullopt, true, std::nullopt }));
    EXPECT_EQ(volume.uncachedReads(), 4);
    EXPECT_EQ(volume.cachedReads(), 0);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(std::int64_t { 29'360'128 }, std::int64_t { 33'554'432 }));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    for (const FakeCapacityVolume::Write& write : volume.writes()) {
        EXPECT_LE(write.size, 16'777'216);
        EXPECT_EQ(write.offset % 4096, 0);
    }
    EXPECT_TRUE(volume.files().empty()) << "the test files are deleted";
    EXPECT_EQ(capacityVerdict(result), CapacityVerdict::genuine);
}

// Past the 1 GiB limit of a file: the checkpoint due 2 MiB before it starts
// the next file, and no write crosses a file's limit.
TEST(CapacityTestEngine, ACheckpointWithoutRoomStartsTheNextFile)
{
    FakeCapacityVolume volume(FakeDrive::of(FakeDrive::Kind::discard, 0));
    const std::int64_t freeBytes = 2'187'029'943;
    const CapacityTestPlan plan = *planCapacityTest(freeBytes);
    ASSERT_EQ(plan.testBytes, 2'143'289'344);
    ASSERT_EQ(checkpointTarget(plan, 12), 1'073'741'824 - 2'097'152);
    const CapacityTestResult result = runOn(volume, freeBytes);
    EXPECT_EQ(result.bytesWritten, checkpointTarget(plan, 23) + kBlock);

    std::map<QString, std::int64_t> sizes;
    std::vector<FakeCapacityVolume::Write> blocks;
    for (const FakeCapacityVolume::Write& write : volume.writes()) {
        EXPECT_LE(write.offset + write.size, 1'073'741'824) << write.file.toStdString();
        sizes[write.file] = write.offset + write.size;
        if (write.size == kBlock) {
            blocks.push_back(write);
        }
    }
    EXPECT_EQ(sizes[QStringLiteral("bvflashtest_000.bin")], 1'073'741'824 - 2'097'152);
    ASSERT_GE(blocks.size(), 13u);
    EXPECT_EQ(blocks[12].file, QStringLiteral("bvflashtest_001.bin"));
    EXPECT_EQ(blocks[12].offset, 0);
    EXPECT_EQ(sizes.size(), 2u) << "2 GiB of test data in two files";
}

struct FakeCase {
    const char* what;
    FakeDrive drive;
    std::int64_t freeBytes;
    CapacityVerdict verdict;
    // Checked on the result besides the verdict.
    std::function<void(const CapacityTestResult&, const CapacityTestPlan&)> check;
};

TEST(CapacityTestEngine, FakeDrivesAndDriveFaults)
{
    constexpr std::int64_t free64 = 67'108'864;
    constexpr std::int64_t half = free64 / 2;
    const FakeCase cases[] = {
        { "genuine", FakeDrive::of(FakeDrive::Kind::genuine, free64), free64, CapacityVerdict::genuine,
            [](const CapacityTestResult& r, const CapacityTestPlan& plan) {
                EXPECT_EQ(r.bytesWritten, checkpointTarget(plan, plan.checkpoints - 1) + kBlock);
                EXPECT_EQ(wrapPoint(r), std::nullopt);
            } },
        { "wraps around past half its size", FakeDrive::of(FakeDrive::Kind::wrapAround, half), free64, CapacityVerdict::fake,
            [](const CapacityTestResult& r, const CapacityTestPlan& plan) {
                ASSERT_TRUE(wrapPoint(r).has_value());
                EXPECT_LE(std::abs(*wrapPoint(r) - half), plan.testBytes / plan.checkpoints) << *wrapPoint(r);
                EXPECT_FALSE(r.checkpoints.front().matched) << "the data written last overwrote the first checkpoint";
                EXPECT_TRUE(r.checkpoints.back().matched);
            } },
        { "drops writes past half its size", FakeDrive::of(FakeDrive::Kind::dropPastCapacity, half), free64, CapacityVerdict::fake,
            [](const CapacityTestResult& r, const CapacityTestPlan& plan) {
                std::int64_t lastWhole = 0;
                for (int j = 0; j < plan.checkpoints; ++j) {
                    if (checkpointTarget(plan, j) + kBlock <= half) {
                        lastWhole = checkpointTarget(plan, j);
                    }
                }
                EXPECT_EQ(wrapPoint(r), lastWhole);
            } },
        { "unplugged after the first checkpoint", FakeDrive::of(FakeDrive::Kind::genuine, free64).unpluggedAfter(5'000'000), free64,
            CapacityVerdict::inconclusive,
            [](const CapacityTestResult& r, const CapacityTestPlan&) {
                EXPECT_EQ(r.stoppedAt, kBlock);
                EXPECT_EQ(r.bytesWritten, kBlock);
                EXPECT_EQ(r.checkpoints, (std::vector<CapacityCheckpoint> { { 0, false, true } }));
                EXPECT_EQ(r.error, std::nullopt);
            } },
        { "read errors only", FakeDrive::of(FakeDrive::Kind::genuine, free64).unreadableAt({ 0 }), free64, CapacityVerdict::inconclusive,
            [](const CapacityTestResult& r, const CapacityTestPlan&) {
                EXPECT_EQ(r.stoppedAt, std::nullopt);
                EXPECT_TRUE(r.checkpoints.front().readError);
                EXPECT_EQ(std::count_if(r.checkpoints.begin(), r.checkpoints.end(), [](auto& c) { return c.matched; }),
                    static_cast<long>(r.checkpoints.size()) - 1);
            } },
        { "wraps around behind a warm cache, read uncached",
            FakeDrive::of(FakeDrive::Kind::wrapAround, half).behindWarmCache(), free64, CapacityVerdict::fake,
            [](const CapacityTestResult& r, const CapacityTestPlan&) { EXPECT_TRUE(r.uncachedReads); } },
        { "wraps around behind a warm cache, uncached reads refused",
            FakeDrive::of(FakeDrive::Kind::wrapAround, half).behindWarmCache().refusingUncachedReads(), free64, CapacityVerdict::genuine,
            [](const CapacityTestResult& r, const CapacityTestPlan&) { EXPECT_FALSE(r.uncachedReads); } },
        { "drops past half its size, read through the cache", FakeDrive::of(FakeDrive::Kind::dropPastCapacity, half).refusingUncachedReads(),
            free64, CapacityVerdict::fake,
            [](const CapacityTestResult& r, const CapacityTestPlan&) { EXPECT_FALSE(r.uncachedReads); } },
    };
    for (const FakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCapacityVolume volume(c.drive);
        const CapacityTestResult result = runOn(volume, c.freeBytes);
        EXPECT_EQ(result.error, std::nullopt);
        EXPECT_EQ(capacityVerdict(result), c.verdict);
        c.check(result, *planCapacityTest(c.freeBytes));
        if (!c.drive.unplugAfter) {
            EXPECT_TRUE(volume.files().empty()) << "the test files are deleted";
        }
    }
}

// Around a fake drive, watching the read-back: how many uncached readers are
// open per file and how many reads are in flight at once. The first read
// waits (up to 5 s) for a second one to start, so reads one after another
// show as a single read in flight.
class WatchedReadBack final : public CapacityVolume {
public:
    struct Options {
        // Uncached readers a file may have open at once; more opens give none.
        int readersPerFile = 1000;
        // This file refuses uncached reads.
        QString uncachedRefused;
        // Reads of this file throw.
        QString throwing;
    };

    WatchedReadBack(FakeCapacityVolume& inner, Options options) : m_inner(inner), m_options(std::move(options)) {}

    std::vector<QString> rootFileNames() override { return m_inner.rootFileNames(); }
    void removeFile(const QString& name) override
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_readsStarted > 0 && m_openReaders > 0) {
                m_removedWhileOpen = true;
            }
        }
        m_inner.removeFile(name);
    }
    std::unique_ptr<CapacityFileWriter> createFile(const QString& name) override { return m_inner.createFile(name); }
    std::unique_ptr<CapacityFileReader> openBuffered(const QString& name) override { return m_inner.openBuffered(name); }
    std::unique_ptr<CapacityBlockReader> openUncached(const QString& name) override
    {
        const std::lock_guard lock(m_mutex);
        if (name == m_options.uncachedRefused || m_openPerFile[name] >= m_options.readersPerFile) {
            return nullptr;
        }
        std::unique_ptr<CapacityBlockReader> inner = m_inner.openUncached(name);
        if (!inner) {
            return nullptr;
        }
        ++m_openPerFile[name];
        ++m_openReaders;
        return std::make_unique<Reader>(*this, name, std::move(inner));
    }

    int mostInFlight() const
    {
        const std::lock_guard lock(m_mutex);
        return m_mostInFlight;
    }
    int readsStarted() const
    {
        const std::lock_guard lock(m_mutex);
        return m_readsStarted;
    }
    bool removedWhileOpen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_removedWhileOpen || m_openReaders > 0;
    }

private:
    class Reader final : public CapacityBlockReader {
    public:
        Reader(WatchedReadBack& volume, QString name, std::unique_ptr<CapacityBlockReader> inner)
            : m_volume(volume)
            , m_name(std::move(name))
            , m_inner(std::move(inner))
        {
        }
        ~Reader() override { close(); }

        std::optional<std::string> read(std::uint64_t offset) override
        {
            m_volume.readBegins();
            std::optional<std::string> block;
            try {
                if (m_name == m_volume.m_options.throwing) {
                    throw std::runtime_error("the reader broke");
                }
                block = m_inner->read(offset);
            } catch (...) {
                m_volume.readEnds();
                throw;
            }
            m_volume.readEnds();
            return block;
        }
        void close() override
        {
            if (!m_closed) {
                m_closed = true;
                m_inner->close();
                m_volume.readerClosed(m_name);
            }
        }

    private:
        WatchedReadBack& m_volume;
        QString m_name;
        std::unique_ptr<CapacityBlockReader> m_inner;
        bool m_closed = false;
    };

    void readBegins()
    {
        std::unique_lock lock(m_mutex);
        const bool first = m_readsStarted++ == 0;
        m_mostInFlight = std::max(m_mostInFlight, ++m_inFlight);
        m_changed.notify_all();
        if (first) {
            m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_inFlight > 1; });
        }
    }
    void readEnds()
    {
        const std::lock_guard lock(m_mutex);
        --m_inFlight;
    }
    void readerClosed(const QString& name)
    {
        const std::lock_guard lock(m_mutex);
        --m_openPerFile[name];
        --m_openReaders;
    }

    FakeCapacityVolume& m_inner;
    const Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<QString, int> m_openPerFile;
    int m_openReaders = 0;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
    int m_readsStarted = 0;
    bool m_removedWhileOpen = false;
};

// Three test files of 24 checkpoints read back several at a time: every
// outcome lands on its own checkpoint, in write order, whatever the readers
// the files give; a failing reader fails the run once every read stopped.
TEST(CapacityTestEngine, TheReadBackKeepsEachOutcomeOnItsCheckpoint)
{
    constexpr std::int64_t free3GiB = 3LL << 30;
    const CapacityTestPlan plan = *planCapacityTest(free3GiB);
    ASSERT_EQ(plan.checkpoints, 24);
    // Checkpoints 2 (first file), 11 and 12 (second) and 23 (last of the third).
    const std::set<int> unreadable = { 2, 11, 12, 23 };
    std::set<std::int64_t> unreadablePositions;
    for (const int j : unreadable) {
        unreadablePositions.insert(checkpointTarget(plan, j));
    }
    struct Case {
        const char* what;
        WatchedReadBack::Options options;
        bool uncachedReads;
        bool fails;
        bool cancelDuringReadBack = false;
    };
    const Case cases[] = {
        { "as many readers as wanted", {}, true, false },
        { "one reader per file", { 1, {}, {} }, true, false },
        { "two readers per file", { 2, {}, {} }, true, false },
        { "the second file read through the cache", { 1000, QStringLiteral("bvflashtest_001.bin"), {} }, false, false },
        { "cancel asked during the read-back: it runs to its end", {}, true, false, true },
        { "the second file's reader throws", { 1000, {}, QStringLiteral("bvflashtest_001.bin") }, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCapacityVolume fake(FakeDrive::of(FakeDrive::Kind::blocksOnly, 0).unreadableAt(unreadablePositions));
        WatchedReadBack volume(fake, c.options);
        const CapacityTestResult result
            = runCapacityTest(volume, [&] { return c.cancelDuringReadBack && volume.readsStarted() > 0; }, {}, free3GiB);
        EXPECT_TRUE(fake.files().empty()) << "the test files are deleted";
        EXPECT_FALSE(volume.removedWhileOpen()) << "every reader is closed before the files go";
        if (c.fails) {
            EXPECT_TRUE(result.error.has_value());
            EXPECT_EQ(result.bytesWritten, 0);
            EXPECT_TRUE(result.checkpoints.empty());
            continue;
        }
        std::vector<CapacityCheckpoint> expected;
        for (int j = 0; j < plan.checkpoints; ++j) {
            // Cached reads pass the unreadable blocks of the second file.
            const bool readError = unreadable.count(j) && !(j >= 11 && j <= 12 && !c.uncachedReads);
            expected.push_back({ checkpointTarget(plan, j), !readError, readError });
        }
        EXPECT_EQ(result.error, std::nullopt);
        EXPECT_EQ(result.bytesWritten, checkpointTarget(plan, 23) + kBlock);
        EXPECT_EQ(result.checkpoints, expected);
        EXPECT_EQ(result.uncachedReads, c.uncachedReads);
        EXPECT_GE(volume.mostInFlight(), 2) << "several checkpoints are read at once";
    }
}

TEST(CapacityTestEngine, CancellingDuringTheWritesLeavesNoTestFile)
{
    const EnglishCatalogue english;
    FakeCapacityVolume volume(FakeDrive::of(FakeDrive::Kind::genuine, 40 << 20), { QStringLiteral("photo.jpg") });
    int asked = 0;
    const CapacityTestResult result = runOn(volume, kMinimumFree, [&] { return ++asked == 4; });
    EXPECT_EQ(result, (CapacityTestResult { 0, {}, QStringLiteral("The test was cancelled"), true, std::nullopt }));
    EXPECT_GT(volume.bytesWritten(), 0) << "the cancel came while writing";
    EXPECT_EQ(asked, 4) << "the flag is not read after the cancel";
    EXPECT_EQ(volume.files(), (std::map<QString, std::int64_t> { { QStringLiteral("photo.jpg"), 0 } }));
}

TEST(CapacityTestEngine, AWriteErrorBeforeTheFirstCheckpointFailsTheRun)
{
    FakeCapacityVolume volume(FakeDrive::of(FakeDrive::Kind::genuine, 40 << 20).unpluggedAfter(1'000));
    const CapacityTestResult result = runOn(volume, kMinimumFree);
    EXPECT_EQ(result.bytesWritten, 0);
    EXPECT_TRUE(result.checkpoints.empty());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_FALSE(result.error->isEmpty());
}

// The real engine on the simulated machine's drives, with the free space
// given: C: lies on this machine's disk file system, D: on tmpfs.
class CapacityTestOnDrives : public testing::SandboxTest {
protected:
    QByteArray hashOf(const QString& path) const { return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256); }
};

TEST_F(CapacityTestOnDrives, UserFilesStayAndOldTestFilesGo)
{
    const QStringList userFiles = { QStringLiteral("C:\\photo.jpg"), QStringLiteral("C:\\BVFLASHTEST.BIN"),
        QStringLiteral("C:\\bvflashtest_12.bin"), QStringLiteral("C:\\bvflashtest_000.bin.txt"),
        QStringLiteral("C:\\sub\\bvflashtest_000.bin"), QStringLiteral("C:\\sub\\bvflashtest.bin") };
    std::map<QString, QByteArray> before;
    for (const QString& path : userFiles) {
        put(path, QByteArray(3000, 'u') + path.toUtf8());
        before[path] = hashOf(path);
    }
    makeFolder(QStringLiteral("C:\\bvflashtest_999.bin.d"));
    put(QStringLiteral("C:\\bvflashtest.bin"), "old");
    put(QStringLiteral("C:\\bvflashtest_001.bin"), "old");

    const CapacityTestResult result = runCapacityTest(QStringLiteral("C"), {}, {}, kMinimumFree);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.bytesWritten, 29'360'128);
    EXPECT_EQ(capacityVerdict(result), CapacityVerdict::genuine);
    if (win32::RawVolumeReader::open(local(QStringLiteral("C:\\photo.jpg")))) {
        EXPECT_TRUE(result.uncachedReads) << "a disk file system reads past the cache";
    }
    for (const QString& path : userFiles) {
        EXPECT_EQ(hashOf(path), before[path]) << path.toStdString();
    }
    EXPECT_TRUE(exists(QStringLiteral("C:\\bvflashtest_999.bin.d")));
    EXPECT_FALSE(exists(QStringLiteral("C:\\bvflashtest.bin")));
    EXPECT_FALSE(exists(QStringLiteral("C:\\bvflashtest_001.bin")));
    EXPECT_FALSE(exists(QStringLiteral("C:\\bvflashtest_000.bin")));
}

TEST_F(CapacityTestOnDrives, CancelledOnADriveLeavesNoTestFile)
{
    put(QStringLiteral("C:\\photo.jpg"), "keep");
    int asked = 0;
    const CapacityTestResult result = runCapacityTest(QStringLiteral("C"), [&] { return ++asked > 2; }, {}, kMinimumFree);
    EXPECT_EQ(result.error, currentAppLocalizations().capacityCancelled());
    EXPECT_EQ(tree(QStringLiteral("C:\\")), QStringList { QStringLiteral("photo.jpg=keep") });
}

TEST_F(CapacityTestOnDrives, ATmpfsDriveFallsBackToCachedReads)
{
    if (!drivesOnTwoFileSystems()) {
        GTEST_SKIP() << "no tmpfs here";
    }
    put(QStringLiteral("D:\\probe.bin"), QByteArray(8192, 'p'));
    if (win32::RawVolumeReader::open(local(QStringLiteral("D:\\probe.bin")))) {
        GTEST_SKIP() << "this kernel's tmpfs accepts uncached reads (Linux 6.6 and later)";
    }
    const CapacityTestResult result = runCapacityTest(QStringLiteral("D"), {}, {}, kMinimumFree);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_FALSE(result.uncachedReads);
    EXPECT_EQ(capacityVerdict(result), CapacityVerdict::genuine);
}

TEST_F(CapacityTestOnDrives, ADriveNotOnTheMachineFailsWithoutWriting)
{
    const CapacityTestResult result = runCapacityTest(QStringLiteral("Q"), {}, {}, kMinimumFree);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.bytesWritten, 0);
    EXPECT_EQ(runCapacityTest(QStringLiteral("C:\\x"), {}, {}, kMinimumFree).bytesWritten, 0) << "not a drive letter";
}

} // namespace
} // namespace brenvik
