#include "history/parts_audit_baseline.h"

#include "data/device_fingerprint.h"
#include "data/history_store.h"
#include "history/session_summary.h"

namespace brenvik {

namespace {

struct Fingerprints {
    QString current;
    QString legacy;
};

Fingerprints fingerprintsOf(const DeviceSnapshot& snapshot)
{
    const std::optional<QString> disk = firstInternalDiskSerial(snapshot.storage);
    return { deviceFingerprint(snapshot.system.biosSerial, snapshot.system.boardSerial, disk, snapshot.cpu.processorId),
        legacyDeviceFingerprint(snapshot.system.biosSerial, snapshot.system.boardSerial, disk, snapshot.cpu.processorId) };
}

} // namespace

QCoro::Task<std::optional<PartsAuditBaseline>> loadPartsAuditBaseline(HistoryStore& historyStore, DeviceSnapshot snapshot)
{
    const Fingerprints fingerprints = fingerprintsOf(snapshot);
    if (fingerprints.current.isEmpty()) {
        co_return PartsAuditBaseline { true, std::nullopt, std::nullopt };
    }
    AppDatabase& database = historyStore.database();
    std::optional<Device> device = co_await findDeviceByFingerprint(database, fingerprints.current);
    if (!device) {
        // A machine last saved by an older version is still filed under its old fingerprint.
        device = co_await findDeviceByFingerprint(database, fingerprints.legacy);
    }
    if (!device) {
        co_return std::nullopt;
    }
    const std::optional<ScanSession> previous = co_await previousSessionOf(database, device->id, snapshot.takenAt);
    if (!previous) {
        co_return std::nullopt;
    }
    const std::optional<ScanSummary> summary = sessionSummaryOrNull(*previous);
    co_return PartsAuditBaseline { false, previous->startedAt, summary ? summary->parts : std::nullopt };
}

QString partsAuditBaselineKey(const DeviceSnapshot& snapshot)
{
    const Fingerprints fingerprints = fingerprintsOf(snapshot);
    return QString::number(snapshot.takenAt.toMSecsSinceEpoch()) + u'|' + fingerprints.current + u'|' + fingerprints.legacy;
}

} // namespace brenvik
