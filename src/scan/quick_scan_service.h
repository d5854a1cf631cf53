#pragma once

#include "base/app_container.h"
#include "scan/battery_report.h"
#include "scan/device_snapshot.h"
#include "system/failure.h"
#include "system/nvme_health.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace brenvik {

class SystemQueryService;

// Reads the inspected machine once: the main probe script, then the side
// readings (power and memory status, the registry's graphics memory, the
// battery report, boot time, NVMe health logs, the processor's own brand and
// hypervisor bit, the live clock), one after another, and parses them.
class QuickScanService {
public:
    static constexpr auto kMainProbeLimit = std::chrono::seconds(90);

    // An empty reader stands for readNvmeHealthLogs.
    QuickScanService(SystemQueryService& query, NvmeHealthReader readNvmeLogs);

    // Throws when the main probe fails or answers anything but an object;
    // every side reading that fails only leaves its part of the snapshot empty.
    QCoro::Task<DeviceSnapshot> runScan();

    // The batteries of the report powercfg writes into the temporary folder;
    // the file is deleted after reading. Empty when powercfg fails or writes
    // nothing; throws when the file cannot be read.
    QCoro::Task<std::vector<BatteryReportEntry>> readBatteryReport();

private:
    SystemQueryService& m_query;
    NvmeHealthReader m_readNvmeLogs;
};

// The quick scan as screens see it: a snapshot, or the classified failure.
class QuickScan {
public:
    using Scan = std::function<QCoro::Task<DeviceSnapshot>()>;

    explicit QuickScan(Scan scan);

    // Never throws: a failure comes back classified, labelled "quick_scan".
    QCoro::Task<Result<DeviceSnapshot>> call();

private:
    Scan m_scan;
};

extern const HolderDef<QuickScan> quickScanUseCaseHolder;

} // namespace brenvik
