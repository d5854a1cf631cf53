// Sealing: AES-256-GCM of a 64 MiB buffer through sealBytes' own path against
// `openssl speed -evp aes-256-gcm -bytes 16384` run beside it (the goal is at
// least 0.8 of openssl's throughput, reported as "ratio"), and sealFolder
// over 2,000 INF-sized files (8 KB) in nested driver folders on a sandbox drive.
#include "rescue/sealed_file.h"
#include "sandbox_drive_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

namespace {

using namespace brenvik;
namespace fs = std::filesystem;

fs::path g_root;

// openssl's figure for 16384-byte blocks, in bytes per second ("k" is 1000 bytes).
std::optional<double> opensslGcmBytesPerSecond()
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("speed"), QStringLiteral("-evp"), QStringLiteral("aes-256-gcm"), QStringLiteral("-bytes"),
            QStringLiteral("16384"), QStringLiteral("-seconds"), QStringLiteral("3") });
    if (!openssl.waitForFinished(60'000) || openssl.exitCode() != 0) {
        return std::nullopt;
    }
    const QString output = QString::fromUtf8(openssl.readAllStandardOutput());
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("(?m)^(?:AES-256-GCM|aes-256-gcm)\\s+([0-9.]+)k\\s*$")).match(output);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toDouble() * 1000.0;
}

void BM_SealBytes64MiBAgainstOpenssl(benchmark::State& state)
{
    const SealingKey key = sealingKeyFromPhrase(QStringLiteral("bench phrase"));
    QByteArray plain(64 << 20, Qt::Uninitialized);
    std::mt19937 random(7);
    for (char& byte : plain) {
        byte = static_cast<char>(random());
    }
    std::chrono::duration<double> sealing {};
    for (auto _ : state) {
        // The file's bytes as the program holds them before sealing: a buffer
        // of its own, handed over to be sealed where it lies.
        QByteArray handedOver = plain;
        handedOver.detach();
        const auto start = std::chrono::steady_clock::now();
        QByteArray sealed = sealBytesWithKey(key, std::move(handedOver));
        sealing += std::chrono::steady_clock::now() - start;
        // Freed after the clock stops, as the program frees it once written.
        benchmark::DoNotOptimize(sealed);
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
    const std::optional<double> reference = opensslGcmBytesPerSecond();
    if (!reference) {
        state.SkipWithError("openssl speed did not run (scripts/setup.sh --bench installs it)");
        return;
    }
    const double sealBytesPerSecond = static_cast<double>(state.iterations() * plain.size()) / sealing.count();
    state.counters["seal_MB_per_s"] = sealBytesPerSecond / 1e6;
    state.counters["openssl_MB_per_s"] = *reference / 1e6;
    state.counters["ratio"] = sealBytesPerSecond / *reference;
}
BENCHMARK(BM_SealBytes64MiBAgainstOpenssl)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SealFolder2000InfFiles(benchmark::State& state)
{
    const std::shared_ptr<FileLayer> files = systemFileLayer();
    const SealingKey key = sealingKeyFromPhrase(QStringLiteral("bench phrase"));
    const fs::path drivers = g_root / "sandbox" / "E" / "drivers";
    const std::string content(8 * 1024, ';');
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(drivers);
        for (int i = 0; i < 2000; ++i) {
            const fs::path folder = drivers / ("pkg" + std::to_string(i / 4)) / "x64";
            fs::create_directories(folder);
            std::ofstream(folder / ("oem" + std::to_string(i) + ".inf")) << content;
            std::ofstream(folder / ("oem" + std::to_string(i) + ".cat")) << "cat";
        }
        state.ResumeTiming();
        if (sealFolderWithKey(key, *files, QStringLiteral("E:\\drivers"), QStringLiteral(".inf"), true) != 2000) {
            state.SkipWithError("not every INF file was sealed");
            return;
        }
    }
    state.counters["files_per_s"]
        = benchmark::Counter(2000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SealFolder2000InfFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithSandboxDriveE(argc, argv, QStringLiteral("seal_bench"), g_root);
}
