#include "scan/quick_scan_service.h"

#include "scan/scan_log.h"
#include "scan/scan_side_readers.h"
#include "scan/snapshot_builder.h"
#include "scan/storage_parser.h"
#include "system/cpu_clock.h"
#include "system/elevation.h"
#include "system/power_readings.h"
#include "system/probe_errors.h"
#include "system/process_runner.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include <exception>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

const QString kMainProbe = QStringLiteral("assets/scripts/probes/full_snapshot.ps1");
const QString kBootTimeProbe = QStringLiteral("assets/scripts/probes/boot_time_snapshot.ps1");
constexpr int kReportChecks = 20;
constexpr auto kReportCheckInterval = 250ms;

// The report is the scan's own temporary file: it goes on every way out.
class RemoveWhenDone {
public:
    explicit RemoveWhenDone(QString path)
        : m_path(std::move(path))
    {
    }
    ~RemoveWhenDone() { QFile::remove(m_path); }
    RemoveWhenDone(const RemoveWhenDone&) = delete;
    RemoveWhenDone& operator=(const RemoveWhenDone&) = delete;

private:
    QString m_path;
};

} // namespace

QuickScanService::QuickScanService(SystemQueryService& query, NvmeHealthReader readNvmeLogs)
    : m_query(query)
    , m_readNvmeLogs(readNvmeLogs ? std::move(readNvmeLogs) : NvmeHealthReader(readNvmeHealthLogs))
{
}

QCoro::Task<DeviceSnapshot> QuickScanService::runScan()
{
    QElapsedTimer stopwatch;
    stopwatch.start();

    RawScanReadings readings;
    readings.reply = co_await m_query.runScript(kMainProbe, {}, kMainProbeLimit);
    if (!readings.reply.is_object()) {
        throw FormatError("full_snapshot.ps1 did not return an object");
    }
    const Json& reply = readings.reply;

    readings.powerStatus = readPowerStatus();
    readings.memoryStatus = readMemoryStatus();

    try {
        readings.gpuMemory = co_await readGpuMemoryFromRegistry(m_query);
    } catch (...) {
        qCWarning(lcScan) << "graphics memory from the registry unavailable:" << describeError(std::current_exception());
    }

    try {
        readings.batteryReport = co_await readBatteryReport();
    } catch (...) {
        qCWarning(lcScan) << "battery report unavailable:" << describeError(std::current_exception());
    }

    try {
        readings.bootTimeMs = bootTimeFromReply(co_await m_query.runScript(kBootTimeProbe));
    } catch (...) {
        qCWarning(lcScan) << "boot time unavailable:" << describeError(std::current_exception());
    }

    try {
        readings.nvmeLogs = co_await m_readNvmeLogs(nvmeDiskIds(reply));
    } catch (...) {
        qCWarning(lcScan) << "NVMe health logs unavailable:" << describeError(std::current_exception());
    }

    readings.cpuidBrand = readCpuidBrand();
    readings.hypervisorPresent = isHypervisorPresent();

    try {
        const std::vector<Json> rows
            = co_await m_query.queryCim(kProcessorCounterClass, kProcessorCounterProperties, kProcessorCounterFilter);
        readings.liveClockMhz = effectiveCpuClockMhz(rows.empty() ? std::nullopt : std::optional<Json>(rows.front()));
    } catch (...) {
        qCWarning(lcScan) << "processor counters unavailable:" << describeError(std::current_exception());
    }

    readings.elevated = isProcessElevated();
    readings.takenAt = QDateTime::currentDateTime();
    readings.elapsed = std::chrono::microseconds(stopwatch.nsecsElapsed() / 1000);
    co_return buildDeviceSnapshot(readings);
}

QCoro::Task<std::vector<BatteryReportEntry>> QuickScanService::readBatteryReport()
{
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("brenvik_battery_") + QString::number(QDateTime::currentMSecsSinceEpoch())
                                 + QStringLiteral(".xml"));
    const RemoveWhenDone removal(path);
    QStringList arguments;
    arguments << QStringLiteral("/batteryreport") << QStringLiteral("/output") << QDir::toNativeSeparators(path)
              << QStringLiteral("/xml");
    const ProcessOutput output = co_await runProcess(QStringLiteral("powercfg"), arguments);
    if (output.exitCode != 0) {
        co_return std::vector<BatteryReportEntry>();
    }
    for (int check = 0; check < kReportChecks && !QFile::exists(path); ++check) {
        co_await QCoro::sleepFor(kReportCheckInterval);
    }
    QFile file(path);
    if (!file.exists()) {
        co_return std::vector<BatteryReportEntry>();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError("battery report unreadable: " + file.errorString().toStdString());
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    co_return parseBatteryReport(decoder.decode(file.readAll()));
}

QuickScan::QuickScan(Scan scan)
    : m_scan(std::move(scan))
{
}

QCoro::Task<Result<DeviceSnapshot>> QuickScan::call()
{
    try {
        co_return Result<DeviceSnapshot>::success(co_await m_scan());
    } catch (...) {
        co_return Result<DeviceSnapshot>::failure(classifyProbeError(std::current_exception(), QStringLiteral("quick_scan")));
    }
}

const HolderDef<QuickScan> quickScanUseCaseHolder { "quickScanUseCase",
    [](AppContainer& container) {
        auto service = std::make_shared<QuickScanService>(
            container.read(systemQueryServiceHolder), container.read(nvmeHealthReaderHolder).value());
        return std::make_unique<QuickScan>([service] { return service->runScan(); });
    } };

} // namespace brenvik
