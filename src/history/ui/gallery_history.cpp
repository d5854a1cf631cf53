#include "history/ui/gallery_history.h"

#include "data/history_holders.h"
#include "data/history_store.h"
#include "history/parts_audit_baseline.h"
#include "scan/quick_scan_notifier.h"
#include "scan/scan_history.h"
#include "scan/scan_summary.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace brenvik {

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr std::int64_t kGiB = std::int64_t { 1 } << 30;

const QString kUnreadable = u"gallery-unreadable"_s;
const QString kWithoutSessions = u"gallery-no-sessions"_s;
const QString kLongNamed = u"gallery-long-name"_s;

ScanSessionsCompanion sessionOf(
    const QString& id, const QString& deviceId, const QDateTime& startedAt, const ScanSummary& summary, const QString& customer)
{
    ScanSessionsCompanion row = sessionRow(id, deviceId, startedAt, summary);
    row.customerName = customer;
    return row;
}

// The machine as it came in `days` before the scan: one memory module less
// (or, with only one, a smaller one of another serial) and a worn battery of
// another serial.
DeviceSnapshot earlierVisit(DeviceSnapshot snapshot, int days, double batteryHealth, std::int64_t batteryCycles)
{
    snapshot.takenAt = snapshot.takenAt.addDays(-days);
    std::vector<MemoryModule>& modules = snapshot.memory.modules;
    if (modules.size() > 1) {
        modules.pop_back();
    } else if (!modules.empty()) {
        modules.front().capacityBytes /= 2;
        modules.front().serialNumber = u"0F1E2D3C"_s;
    }
    if (snapshot.battery.present) {
        snapshot.battery.serial = u"00917"_s;
        if (!snapshot.battery.packs.empty()) {
            snapshot.battery.packs.front().serial = u"00917"_s;
        }
        snapshot.battery.healthPercent = batteryHealth;
        snapshot.battery.cycleCount = batteryCycles;
    }
    return snapshot;
}

ScanSummary otherMachine(const QString& manufacturer, const QString& model, std::int64_t score, const QString& grade)
{
    ScanSummary s;
    s.manufacturer = manufacturer;
    s.model = model;
    s.osCaption = u"Microsoft Windows 10 Pro"_s;
    s.cpuName = u"Intel(R) Core(TM) i5-8350U CPU @ 1.70GHz"_s;
    s.ramTotalBytes = 8 * kGiB;
    s.batteryPresent = true;
    s.batteryHealthPercent = 81;
    s.batteryCycleCount = 312;
    s.disks = { { u"ssd"_s, u"healthy"_s, 256 * kGiB, 93, 7 } };
    s.score = score;
    s.gradeLabel = grade;
    return s;
}

QCoro::Task<void> addDevice(AppDatabase& db, QString id, QString manufacturer, QString model, QDateTime seenAt)
{
    DevicesCompanion device = DevicesCompanion::insert(id, u"gallery fingerprint of "_s + id, seenAt.addDays(-200), seenAt);
    device.manufacturer = manufacturer;
    device.model = model;
    co_await insertDevice(db, device);
}

QCoro::Task<void> seed(AppDatabase& db, DeviceSnapshot scanned, QString scannedDevice)
{
    const QDateTime now = scanned.takenAt;
    if (!scannedDevice.isEmpty()) {
        const ScanSummary before = buildScanSummary(earlierVisit(scanned, 40, 41, 690), {});
        co_await insertSession(
            db, sessionOf(u"gallery-visit-2"_s, scannedDevice, now.addDays(-40), before, u"Nadia Haddad"_s));
        ScanSummary untracked = buildScanSummary(earlierVisit(scanned, 95, 46, 610), {});
        untracked.parts.reset();
        co_await insertSession(
            db, sessionOf(u"gallery-visit-1"_s, scannedDevice, now.addDays(-95), untracked, u"Nadia Haddad"_s));
    }

    co_await addDevice(db, kUnreadable, u"Dell Inc."_s, u"Latitude 5490"_s, now.addDays(-10));
    co_await insertSession(db,
        sessionOf(u"gallery-unreadable-2"_s, kUnreadable, now.addDays(-10), otherMachine(u"Dell Inc."_s, u"Latitude 5490"_s, 74, u"B"_s),
            u"Omar Saleh"_s));
    ScanSessionsCompanion broken = sessionOf(u"gallery-unreadable-1"_s, kUnreadable, now.addDays(-70),
        otherMachine(u"Dell Inc."_s, u"Latitude 5490"_s, 52, u"D"_s), u"Omar Saleh"_s);
    broken.summaryJson = std::string("{\"score\": 52, \"disks\": [");
    co_await insertSession(db, broken);

    const QString longMaker = u"Micro-Star International Co., Ltd."_s;
    const QString longModel = u"Modern 14 B11MOU Creator Edition with an unusually long product name"_s;
    co_await addDevice(db, kLongNamed, longMaker, longModel, now.addDays(-20));
    co_await insertSession(db,
        sessionOf(u"gallery-long-1"_s, kLongNamed, now.addDays(-20), otherMachine(longMaker, longModel, 91, u"A"_s),
            u"Abdulrahman Mohammed Al-Qahtani for Al Noor Trading and Contracting Establishment"_s));

    co_await addDevice(db, kWithoutSessions, u"ASUSTeK COMPUTER INC."_s, u"VivoBook 15"_s, now.addDays(-60));
}

} // namespace

GalleryHistory seedGalleryHistory(GalleryFrame& frame)
{
    AppContainer& container = frame.container();
    QuickScanNotifier& scan = container.read(quickScanHolder);
    QCoro::waitFor(scan.finishSaving(std::chrono::seconds(10)));
    AppDatabase& db = container.read(historyStoreHolder).database();

    GalleryHistory history { QString(), kUnreadable, kWithoutSessions, kLongNamed };
    if (scan.savedSessionId()) {
        if (const std::optional<ScanSession> saved = QCoro::waitFor(findSessionById(db, *scan.savedSessionId()))) {
            history.scannedDevice = saved->deviceId;
        }
    }
    if (QCoro::waitFor(findDeviceById(db, kWithoutSessions))) {
        return history;
    }
    const auto* held = scan.state().valueOrNull();
    if (held == nullptr || !held->has_value()) {
        return history;
    }
    QCoro::waitFor(seed(db, **held, history.scannedDevice));
    container.read(deviceHistoryHolder).invalidate();
    container.read(partsAuditBaselineHolder, **held).invalidate();
    frame.settle();
    return history;
}

} // namespace brenvik
