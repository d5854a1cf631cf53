// The junk scan's walk over a synthetic sandbox of about 200,000 small files
// in nested folders (the Temp folder and a browser cache) against `du -sb`
// over the same folders, started from this program, both on a warm cache;
// and how soon a cancel ends the scan for its caller and for its worker.
#include "cleanup/junk_scan.h"
#include "system/file_layer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace brenvik;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTempFolders = 200;
constexpr int kCacheFolders = 200;
constexpr int kSubFolders = 5;
constexpr int kFilesPerFolder = 100;

const QString kTemp = QStringLiteral("C:\\Users\\Bench\\AppData\\Local\\Temp");

fs::path g_sandbox;
std::vector<std::string> g_duFolders;

void writeSmallFile(const fs::path& path, int size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string bytes(static_cast<std::size_t>(size), 'x');
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// Appended piece by piece: GCC 12 at -O3 warns falsely about "text" + std::string.
std::string named(const char* prefix, int number, const char* suffix = "")
{
    std::string name = prefix;
    name += std::to_string(number);
    name += suffix;
    return name;
}

// folders × kSubFolders × kFilesPerFolder files of 1 to 4 KB, below `root`.
int fill(const fs::path& root, int folders)
{
    int files = 0;
    for (int folder = 0; folder < folders; ++folder) {
        for (int sub = 0; sub < kSubFolders; ++sub) {
            const fs::path dir = root / named("folder", folder) / named("sub", sub) / "leaf";
            fs::create_directories(dir);
            for (int file = 0; file < kFilesPerFolder; ++file) {
                writeSmallFile(dir / named("f", file, ".tmp"), 1024 + (file % 4) * 1024);
                ++files;
            }
        }
    }
    return files;
}

void makeMachine(const fs::path& root)
{
    const fs::path profile = root / "profile";
    g_sandbox = root / "sandbox";
    fs::create_directories(profile);
    std::ofstream(profile / "windows.json") << R"({
        "environment": {"SystemRoot": "C:\\Windows", "LOCALAPPDATA": "C:\\Users\\Bench\\AppData\\Local", "USERPROFILE": "C:\\Users\\Bench"},
        "drives": {"C:": {"folder": "C", "fileSystem": "NTFS"}}})";
    qputenv("BRENVIK_SIM_MACHINE", QByteArray::fromStdString(profile.string()));
    qputenv("BRENVIK_SIM_SANDBOX", QByteArray::fromStdString(g_sandbox.string()));
    const fs::path local = g_sandbox / "C/Users/Bench/AppData/Local";
    int files = fill(local / "Temp", kTempFolders);
    files += fill(local / "Google/Chrome/User Data/Default/Cache", kCacheFolders);
    g_duFolders = { (local / "Temp").string(), (local / "Google/Chrome/User Data/Default/Cache").string() };
    std::fprintf(stderr, "sandbox with %d files in %s\n", files, g_sandbox.c_str());
}

// The file layer, noting when the last walk returned.
class TimedFileLayer final : public FileLayer {
public:
    FileStatus status(const QString& path) override { return m_inner.status(path); }
    std::vector<FolderEntry> list(const QString& folder) override { return m_inner.list(folder); }
    void walk(const QString& folder, TreeVisitor& visitor) override
    {
        ++walking;
        m_inner.walk(folder, visitor);
        lastWalkEnd = Clock::now().time_since_epoch().count();
        --walking;
    }
    void createFolder(const QString& path) override { m_inner.createFolder(path); }
    void rename(const QString& from, const QString& to, bool replace) override { m_inner.rename(from, to, replace); }
    void copyFile(const QString& from, const QString& to) override { m_inner.copyFile(from, to); }
    void removeFile(const QString& path) override { m_inner.removeFile(path); }
    void removeFolder(const QString& path) override { m_inner.removeFolder(path); }
    void removeLink(const QString& path) override { m_inner.removeLink(path); }
    void setModified(const QString& path, MicroTime modified) override { m_inner.setModified(path, modified); }
    QByteArray readFile(const QString& path, std::uint64_t limit = UINT64_MAX) override { return m_inner.readFile(path, limit); }
    void writeFile(const QString& path, const QByteArray& bytes, WriteMode mode, bool flush) override
    {
        m_inner.writeFile(path, bytes, mode, flush);
    }
    QString finalPath(const QString& path) override { return m_inner.finalPath(path); }

    std::atomic<int> walking { 0 };
    std::atomic<Clock::rep> lastWalkEnd { 0 };

private:
    SystemFileLayer m_inner;
};

void BM_JunkScanWalk(benchmark::State& state)
{
    const JunkScanContext context;
    const std::atomic<bool> cancel { false };
    std::size_t records = 0;
    for (auto _ : state) {
        records = scanJunkCategories({ QStringLiteral("userTemp"), QStringLiteral("browserCache") }, context, cancel,
            [](const QString&, int) {})
                      .size();
    }
    if (records < kTempFolders + kCacheFolders) {
        state.SkipWithError("the walk missed the folders");
    }
}
BENCHMARK(BM_JunkScanWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void BM_DuReference(benchmark::State& state)
{
    QStringList arguments { QStringLiteral("-sb") };
    for (const std::string& folder : g_duFolders) {
        arguments.append(QString::fromStdString(folder));
    }
    for (auto _ : state) {
        QProcess du;
        du.start(QStringLiteral("du"), arguments);
        if (!du.waitForFinished(600000) || du.exitCode() != 0) {
            state.SkipWithError("du failed");
            break;
        }
    }
}
BENCHMARK(BM_DuReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// One scan cancelled mid-walk: how long its caller waited, as the iteration's
// time; how long its worker went on, returned.
QCoro::Task<double> scanAndCancel(benchmark::State& state, TimedFileLayer& files)
{
    BackgroundScan scan;
    bool walking = false;
    JunkScanContext context;
    context.files = std::shared_ptr<FileLayer>(&files, [](FileLayer*) {});
    auto task = startJunkScan(
        scan, { CleanCategoryId::windowsTemp, CleanCategoryId::userTemp, CleanCategoryId::browserCache },
        [&](CleanCategoryId, int) { walking = true; }, context);
    // Cancelled once the worker is inside the Temp folder's walk.
    while (!walking || files.walking == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const Clock::time_point cancelled = Clock::now();
    scan.cancel();
    const JunkScanResult result = co_await std::move(task);
    const Clock::time_point answered = Clock::now();
    while (files.walking > 0) {
        std::this_thread::yield();
    }
    const Clock::time_point stopped(Clock::duration(files.lastWalkEnd.load()));
    if (!result.categories.empty() || !scan.stopped()) {
        state.SkipWithError("the cancelled scan gave a result");
    }
    state.SetIterationTime(std::chrono::duration<double>(answered - cancelled).count());
    co_return std::chrono::duration<double, std::milli>(stopped - cancelled).count();
}

void BM_CancelLatency(benchmark::State& state)
{
    TimedFileLayer files;
    double workerStop = 0;
    double slowestWorkerStop = 0;
    for (auto _ : state) {
        const double stop = QCoro::waitFor(scanAndCancel(state, files));
        workerStop += stop;
        slowestWorkerStop = std::max(slowestWorkerStop, stop);
    }
    state.counters["worker_stop_ms"] = benchmark::Counter(workerStop, benchmark::Counter::kAvgIterations);
    state.counters["slowest_worker_stop_ms"] = slowestWorkerStop;
}
BENCHMARK(BM_CancelLatency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    makeMachine(fs::path(root.path().toStdString()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
