#include "base/app_router.h"
#include "scan/quick_scan_notifier.h"
#include "system/probe_errors.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QWidget>

#include <algorithm>
#include <functional>

namespace brenvik {

namespace {

using ScanState = AsyncValue<std::optional<DeviceSnapshot>>;

// Holds `state` in place of the scan's while `render` runs, then the scan's again.
void whileHolding(GalleryFrame& frame, ScanState state, const std::function<void()>& render)
{
    QuickScanNotifier& scan = frame.container().read(quickScanHolder);
    const ScanState held = scan.state();
    scan.setState(std::move(state));
    frame.settle();
    render();
    scan.setState(held);
    frame.settle();
}

// The scanned snapshot with `change` made to it, held while `render` runs.
void withChangedSnapshot(GalleryFrame& frame, const std::function<void(DeviceSnapshot&)>& change,
                         const std::function<void()>& render)
{
    const auto* held = frame.container().read(quickScanHolder).state().valueOrNull();
    if (held == nullptr || !held->has_value()) {
        return;
    }
    DeviceSnapshot changed = **held;
    change(changed);
    whileHolding(frame, ScanState::data(changed), render);
}

// The dashboard and then one device page, as the window shows them.
void saveDashboardAndPage(GalleryFrame& frame, const QString& name, const QString& page)
{
    frame.saveWindow(name + QStringLiteral("-dashboard"));
    frame.router().push(QStringLiteral("/details/") + page);
    frame.settle();
    frame.saveWindow(name);
}

void addStateScenes(GalleryRegistry& registry)
{
    registry.add(QStringLiteral("dashboard-loading"), [](GalleryFrame& frame) {
        whileHolding(frame, ScanState::loading(), [&frame] { frame.saveWindow(QStringLiteral("dashboard-loading")); });
    });
    registry.add(QStringLiteral("dashboard-scan-failed"), [](GalleryFrame& frame) {
        const auto failure = std::make_exception_ptr(ProbeTimeoutException("full_snapshot.ps1 gave no answer within 90 s"));
        whileHolding(frame, ScanState::error(failure), [&frame] { frame.saveWindow(QStringLiteral("dashboard-scan-failed")); });
    });
    registry.add(QStringLiteral("details-loading"), [](GalleryFrame& frame) {
        frame.router().push(QStringLiteral("/details/memory"));
        whileHolding(frame, ScanState::loading(), [&frame] { frame.saveWindow(QStringLiteral("details-loading")); });
    });
    registry.add(QStringLiteral("details-no-scan-yet"), [](GalleryFrame& frame) {
        frame.router().push(QStringLiteral("/details/memory"));
        whileHolding(frame, ScanState::data(std::nullopt), [&frame] { frame.saveWindow(QStringLiteral("details-no-scan-yet")); });
    });
    registry.add(QStringLiteral("dashboard-one-column"), [](GalleryFrame& frame) {
        frame.window().resize(900, frame.window().height());
        frame.settle();
        frame.saveWindow(QStringLiteral("dashboard-one-column"));
    });
}

// A reading no machine profile gives, made from the default machine's scan.
struct SnapshotVariant {
    const char* name;
    // The device page shown after the dashboard.
    const char* page;
    // Whether the program runs as administrator meanwhile.
    bool elevated;
    std::function<void(DeviceSnapshot&)> change;
};

void mismatchedProcessor(DeviceSnapshot& snapshot)
{
    CpuInfo& cpu = snapshot.cpu;
    cpu.cpuidBrand = QStringLiteral("11th Gen Intel(R) Core(TM) i3-1115G4 @ 3.00GHz");
    cpu.identityMatches = false;
    snapshot.warnings.insert(snapshot.warnings.begin(), ScanWarning {ScanWarningKind::cpuIdentityMismatch, cpu.name, cpu.cpuidBrand});
}

// A healthy laptop hard disk spinning at 5400 rpm.
void slowHardDisk(PhysicalDisk& disk)
{
    disk.friendlyName = QStringLiteral("ST1000LM035-1RK172");
    disk.mediaKind = MediaKind::hdd;
    disk.busTypeName = QStringLiteral("SATA");
    disk.busTypeCode = 11;
    disk.spindleRpm = 5400;
    disk.healthStatus = QStringLiteral("Healthy");
    disk.nvmeHealth.reset();
    disk.wearPercent.reset();
    disk.temperatureC = 36;
    disk.temperatureMaxC = 48;
    disk.powerOnHours = 6140;
    disk.readErrorsTotal = 0;
    disk.writeErrorsTotal = 0;
    disk.reliabilityNeedsAdmin = false;
}

// What a run as administrator reads of an NVMe disk: its reliability counters and health log.
void readAsAdministrator(DeviceSnapshot& snapshot)
{
    std::erase_if(snapshot.warnings, [](const ScanWarning& w) { return w.kind == ScanWarningKind::reliabilityNeedsAdmin; });
    for (PhysicalDisk& disk : snapshot.storage.disks) {
        if (!disk.busTypeName.contains(QStringLiteral("NVMe"), Qt::CaseInsensitive)) {
            continue;
        }
        disk.reliabilityNeedsAdmin = false;
        disk.wearPercent = 2;
        disk.temperatureC = 38;
        disk.temperatureMaxC = 61;
        disk.powerOnHours = 1820;
        disk.readErrorsTotal = 0;
        disk.writeErrorsTotal = 0;
        NvmeHealthLog log;
        log.percentageUsed = 2;
        log.temperatureC = 38;
        log.availableSpare = 100;
        log.spareThreshold = 10;
        log.dataUnitsRead = 31'245'110;
        log.dataUnitsWritten = 24'918'334;
        log.powerCycles = 812;
        log.powerOnHours = 1820;
        log.unsafeShutdowns = 41;
        log.mediaErrors = 0;
        disk.nvmeHealth = log;
    }
}

void onFirstDisk(DeviceSnapshot& snapshot, void (*change)(PhysicalDisk&))
{
    if (!snapshot.storage.disks.empty()) {
        change(snapshot.storage.disks.front());
    }
}

std::vector<SnapshotVariant> snapshotVariants()
{
    return {
        {"cpu-identity-match", "cpu", false, [](DeviceSnapshot& s) {
             s.cpu.cpuidBrand = s.cpu.name;
             s.cpu.identityMatches = true;
         }},
        {"cpu-identity-mismatch", "cpu", false, mismatchedProcessor},
        {"cpu-identity-virtual-machine", "cpu", false, [](DeviceSnapshot& s) {
             s.cpu.cpuidBrand = s.cpu.name;
             s.cpu.identityMatches = std::nullopt;
             s.cpu.isVirtualMachine = true;
         }},
        // Every module without part and serial number, every slot taken.
        {"memory-soldered", "memory", false, [](DeviceSnapshot& s) {
             for (MemoryModule& module : s.memory.modules) {
                 module.partNumber.clear();
                 module.serialNumber.clear();
             }
             s.memory.slotCount = static_cast<std::int64_t>(s.memory.modules.size());
         }},
        {"disk-slow-hdd", "storage", false, [](DeviceSnapshot& s) { onFirstDisk(s, slowHardDisk); }},
        {"disk-windows-warning", "storage", false, [](DeviceSnapshot& s) {
             onFirstDisk(s, [](PhysicalDisk& disk) { disk.healthStatus = QStringLiteral("Warning"); });
         }},
        {"scan-as-administrator", "storage", true, readAsAdministrator},
    };
}

// The elevation the simulated host reports, for as long as it lives.
class ElevatedWhile {
public:
    explicit ElevatedWhile(bool elevated) : m_saved(qgetenv(kVariable)), m_set(elevated)
    {
        if (m_set) {
            qputenv(kVariable, "1");
        }
    }
    ~ElevatedWhile()
    {
        if (!m_set) {
            return;
        }
        if (m_saved.isNull()) {
            qunsetenv(kVariable);
        } else {
            qputenv(kVariable, m_saved);
        }
    }

private:
    static constexpr const char* kVariable = "BRENVIK_SIM_ELEVATED";
    QByteArray m_saved;
    bool m_set;
};

void addVariantScenes(GalleryRegistry& registry)
{
    for (SnapshotVariant& variant : snapshotVariants()) {
        const QString name = QLatin1String(variant.name);
        const QString page = QLatin1String(variant.page);
        registry.add(name, [name, page, elevated = variant.elevated, change = std::move(variant.change)](GalleryFrame& frame) {
            const ElevatedWhile elevation(elevated);
            withChangedSnapshot(frame, change, [&frame, &name, &page] { saveDashboardAndPage(frame, name, page); });
        });
    }
}

} // namespace

// The dashboard and the device pages of every machine profile, after a real
// scan of it; then, on the default machine, the states and readings no
// profile shows: loading, no scan yet and a failed scan, the processor
// identity card in its three cases, soldered memory, a slow hard disk, a disk
// Windows warns about, a run as administrator and the one-column dashboard.
void registerScanGallery(GalleryRegistry& registry)
{
    registry.addPerMachine(QStringLiteral("dashboard"), [](GalleryFrame& frame) { frame.saveWindow(QStringLiteral("dashboard")); });
    for (const char* page : { "system", "cpu", "memory", "storage", "battery", "display" }) {
        const QString name = QStringLiteral("details-") + QLatin1String(page);
        registry.addPerMachine(name, [page, name](GalleryFrame& frame) {
            frame.router().push(QStringLiteral("/details/") + QLatin1String(page));
            frame.settle();
            frame.saveWindow(name);
        });
    }
    addStateScenes(registry);
    addVariantScenes(registry);
}

} // namespace brenvik
