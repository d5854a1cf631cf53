// The quick scan's own work on a healthy laptop's probe reply (parse, build the
// snapshot, score and write the summary JSON) against decoding the same reply
// with nlohmann::json alone.
#include "scan/scan_summary.h"
#include "scan/snapshot_builder.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace brenvik;

std::string readFixture(const char* name)
{
    QFile file(QStringLiteral(BRENVIK_SOURCE_DIR "/src/scan/testdata/healthy_laptop/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return file.readAll().toStdString();
}

const std::string& replyText()
{
    static const std::string text = readFixture("full_snapshot.json");
    return text;
}

// The side readings the scan would have gathered on that laptop.
RawScanReadings sideReadings()
{
    RawScanReadings readings;
    readings.powerStatus = PowerStatus::fromRaw(1, 80, 0, 0xFFFFFFFFu);
    readings.memoryStatus = MemoryStatus { 41, 16907931648, 9975680000 };
    readings.gpuMemory = { { 0, QStringLiteral("Intel(R) Iris(R) Xe Graphics"), 134217728 } };
    readings.batteryReport = parseBatteryReport(QString::fromStdString(readFixture("battery_report.xml")));
    readings.bootTimeMs = 17840;
    // 36 °C, spare 100 % over a threshold of 10 %, 2 % used, 2874 hours on.
    QByteArray page(512, '\0');
    page[1] = static_cast<char>(309 & 0xFF);
    page[2] = static_cast<char>(309 >> 8);
    page[3] = 100;
    page[4] = 10;
    page[5] = 2;
    page[128] = static_cast<char>(2874 & 0xFF);
    page[129] = static_cast<char>(2874 >> 8);
    readings.nvmeLogs.emplace(QStringLiteral("0"), NvmeHealthResult { NvmeLogStatus::ok, page });
    readings.cpuidBrand = QStringLiteral("11th Gen Intel(R) Core(TM) i5-1135G7 @ 2.40GHz");
    readings.hypervisorPresent = true;
    readings.liveClockMhz = 2371;
    return readings;
}

void BM_NlohmannParseOnly(benchmark::State& state)
{
    const std::string& text = replyText();
    for (auto _ : state) {
        Json reply = Json::parse(text);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParseOnly);

void BM_ParseScoreAndSummarise(benchmark::State& state)
{
    const std::string& text = replyText();
    RawScanReadings readings = sideReadings();
    for (auto _ : state) {
        readings.reply = Json::parse(text);
        const DeviceSnapshot snapshot = buildDeviceSnapshot(readings);
        std::string summary = summaryToJson(buildScanSummary(snapshot, {})).dump();
        benchmark::DoNotOptimize(summary);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseScoreAndSummarise);

// Shows every run as usual and keeps its time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> timeOf(const std::string& name) const
    {
        const auto found = m_times.find(name);
        return found == m_times.end() ? std::nullopt : std::optional<double>(found->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const std::optional<double> bare = reporter.timeOf("BM_NlohmannParseOnly");
    const std::optional<double> own = reporter.timeOf("BM_ParseScoreAndSummarise");
    if (bare && own && *bare > 0) {
        std::printf("parse, score and summary: %.2f times the bare parse (goal: at most 3)\n", *own / *bare);
    }
    return 0;
}
