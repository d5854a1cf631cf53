#pragma once

#include "data/history_records.h"
#include "hwtest/interactive_test_tally.h"
#include "scan/device_snapshot.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace brenvik {

class HistoryStore;
struct ScanSummary;

// The session row a scan's summary is stored in, its columns filled from the summary.
ScanSessionsCompanion sessionRow(QString id, QString deviceId, QDateTime startedAt, const ScanSummary& summary);

// Records a scan: the machine's device row is found by its fingerprint or
// added, rows of the same machine are merged into it, and one session is
// inserted with the summary, all in one transaction. None when the machine
// has no usable identity (nothing is written then).
QCoro::Task<std::optional<QString>> saveScan(HistoryStore& store, DeviceSnapshot snapshot, InteractiveTestTally tally);

// The id of the device row with this fingerprint, touched as seen now; a new
// row when there is none.
QCoro::Task<QString> findOrCreateDevice(
    HistoryStore& store, QString cpuName, QString fingerprint, QString manufacturer, QString model, QString biosSerial);

// Folds the other device rows of the same machine into this one: their
// sessions move over, the earliest first sighting is kept, the rows go. Only
// a strong identity merges: a serial number that is no placeholder, with a
// maker and a model, all three equal.
QCoro::Task<void> mergeDuplicateDevices(HistoryStore& store, QString deviceId);

// Rewrites a saved session's summary, score and grade for a new hands-on
// tally, keeping a graphics stress result recorded after the scan. The read
// and the write are one transaction, so a stress result written meanwhile is
// not lost.
QCoro::Task<void> refreshSessionSummary(
    HistoryStore& store, QString sessionId, DeviceSnapshot snapshot, InteractiveTestTally tally);

} // namespace brenvik
