// The flash capacity test on a sandbox volume of this machine's disk, with 3
// GiB of free space given, against f3write -e 3 and f3read in a folder beside
// it: the write phase's throughput against f3write's, and the checkpoint
// read-back against f3read's full read-back. Run as root, the page cache is
// dropped between the phases (the figures say whether it was); the test's
// own read-back goes past the cache either way.
#include "rescue/capacity_test_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "sandbox_drive_bench.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using namespace brenvik;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kFree = 3LL << 30;

fs::path g_root;

bool dropPageCache()
{
    if (::geteuid() != 0) {
        return false;
    }
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3\n";
    return static_cast<bool>(drop);
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The volume under test, noting when the read-back begins (after the last
// file was flushed, so the write phase's time includes getting the data to
// the disk, as f3write's does; the page cache is dropped there) and when it
// ends (the first deletion of the clean-up).
class TimedVolume final : public CapacityVolume {
public:
    explicit TimedVolume(std::unique_ptr<CapacityVolume> inner) : m_inner(std::move(inner)) {}

    std::vector<QString> rootFileNames() override { return m_inner->rootFileNames(); }
    void removeFile(const QString& name) override
    {
        // The clean-up after the read-back is not part of it.
        if (writeEnd && !readEnd) {
            readEnd = Clock::now();
        }
        m_inner->removeFile(name);
    }
    std::unique_ptr<CapacityFileWriter> createFile(const QString& name) override { return m_inner->createFile(name); }
    std::unique_ptr<CapacityBlockReader> openUncached(const QString& name) override
    {
        readBackBegins();
        return m_inner->openUncached(name);
    }
    std::unique_ptr<CapacityFileReader> openBuffered(const QString& name) override
    {
        readBackBegins();
        return m_inner->openBuffered(name);
    }

    std::optional<Clock::time_point> writeEnd;
    Clock::time_point readStart;
    std::optional<Clock::time_point> readEnd;
    bool cacheDropped = false;

private:
    void readBackBegins()
    {
        if (!writeEnd) {
            writeEnd = Clock::now();
            cacheDropped = dropPageCache();
            readStart = Clock::now();
        }
    }

    std::unique_ptr<CapacityVolume> m_inner;
};

void BM_CapacityTestEngine(benchmark::State& state)
{
    double writeSeconds = 0;
    double verifySeconds = 0;
    std::int64_t written = 0;
    bool dropped = false;
    for (auto _ : state) {
        TimedVolume volume(systemCapacityVolume(QStringLiteral("E")));
        const Clock::time_point start = Clock::now();
        const CapacityTestResult result = runCapacityTest(volume, {}, {}, kFree);
        const Clock::time_point end = Clock::now();
        if (result.error || !result.uncachedReads || !volume.writeEnd || !volume.readEnd) {
            state.SkipWithError("the test did not run past the cache");
            break;
        }
        written = result.bytesWritten;
        writeSeconds = seconds(*volume.writeEnd - start);
        verifySeconds = seconds(*volume.readEnd - volume.readStart);
        dropped = volume.cacheDropped;
        state.SetIterationTime(seconds(end - start));
    }
    state.counters["write_MiB_per_s"] = static_cast<double>(written) / (1 << 20) / writeSeconds;
    state.counters["verify_s"] = verifySeconds;
    state.counters["cache_dropped"] = dropped ? 1 : 0;
}
BENCHMARK(BM_CapacityTestEngine)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_F3Reference(benchmark::State& state)
{
    const fs::path folder = g_root / "f3";
    double writeSeconds = 0;
    double readSeconds = 0;
    bool dropped = false;
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const QString path = QString::fromStdString(folder.string());
        const Clock::time_point start = Clock::now();
        if (QProcess::execute(QStringLiteral("f3write"), { QStringLiteral("-e"), QStringLiteral("3"), path }) != 0) {
            state.SkipWithError("f3write failed (scripts/setup.sh --bench installs f3)");
            break;
        }
        const Clock::time_point written = Clock::now();
        dropped = dropPageCache();
        const Clock::time_point readStart = Clock::now();
        if (QProcess::execute(QStringLiteral("f3read"), { path }) != 0) {
            state.SkipWithError("f3read failed");
            break;
        }
        const Clock::time_point end = Clock::now();
        writeSeconds = seconds(written - start);
        readSeconds = seconds(end - readStart);
        state.SetIterationTime(seconds(end - start));
    }
    fs::remove_all(folder);
    state.counters["write_MiB_per_s"] = 3.0 * 1024 / writeSeconds;
    state.counters["read_s"] = readSeconds;
    state.counters["cache_dropped"] = dropped ? 1 : 0;
}
BENCHMARK(BM_F3Reference)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithSandboxDriveE(argc, argv, QStringLiteral("capacity_bench"), g_root);
}
