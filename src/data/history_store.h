#pragma once

#include "data/app_database.h"
#include "data/history_records.h"
#include "data/live_query.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// History queries and updates of the application database. Database failures
// pass to the caller unchanged. Sessions that start in the same second are
// ordered by insertion, the later one first, so "latest" is always one session.

QCoro::Task<std::optional<Device>> findDeviceByFingerprint(AppDatabase& database, QString fingerprint);
QCoro::Task<std::optional<ScanSession>> latestSessionOfDevice(AppDatabase& database, QString deviceId);
QCoro::Task<std::optional<ScanSession>> findSessionById(AppDatabase& database, QString sessionId);

// Sets summary_json of one session; nothing happens when no session has the id.
QCoro::Task<void> updateSessionSummary(AppDatabase& database, QString sessionId, std::string summaryJson);

// Sets overall_grade, overall_score (none stores NULL) and summary_json of one session.
QCoro::Task<void> updateSessionScore(AppDatabase& database, QString sessionId, QString overallGrade,
    std::optional<std::int64_t> overallScore, std::string summaryJson);

// The device's latest session that started before `before`, or none. The
// comparison is made in the database, in the whole seconds start times are
// stored in: the session saved from a scan, stored up to a second before that
// scan's own time, is never earlier than it.
QCoro::Task<std::optional<ScanSession>> previousSessionOf(AppDatabase& database, QString deviceId, QDateTime before);

// Every session of a device, newest first.
QCoro::Task<std::vector<ScanSession>> sessionsOfDevice(AppDatabase& database, QString deviceId);

// `sessionsOfDevice` kept current after every write to scan_sessions through `database`.
std::unique_ptr<LiveQuery<std::vector<ScanSession>>> watchSessionRows(AppDatabase& database, QString deviceId);

// Every device once, with its latest session when it has one, the device seen
// most recently first. One query for the whole list.
QCoro::Task<std::vector<DeviceHistoryEntry>> latestScanPerDevice(AppDatabase& database);

// Statements of saving a quick scan.
QCoro::Task<std::optional<Device>> findDeviceById(AppDatabase& database, QString deviceId);
// The other devices (id differs) with exactly this serial number, maker and model.
QCoro::Task<std::vector<Device>> findDeviceByIdentity(
    AppDatabase& database, QString exceptDeviceId, QString serialNumber, QString manufacturer, QString model);
QCoro::Task<void> moveSessionsToDevice(AppDatabase& database, QString deviceId, QStringList fromDeviceIds);
// Moves the device's first_seen_at back to the earliest first_seen_at of the others, when that is earlier.
QCoro::Task<void> adoptEarliestFirstSeen(AppDatabase& database, QString deviceId, QStringList otherDeviceIds);
QCoro::Task<void> deleteDevices(AppDatabase& database, QStringList deviceIds);
QCoro::Task<void> insertDevice(AppDatabase& database, DevicesCompanion device);
QCoro::Task<void> touchDevice(AppDatabase& database, QString deviceId, QDateTime lastSeenAt);
QCoro::Task<void> insertSession(AppDatabase& database, ScanSessionsCompanion session);

// Ties machine fingerprints to device rows.
class HistoryStore {
public:
    explicit HistoryStore(AppDatabase& database)
        : m_database(database)
    {
    }

    AppDatabase& database() const { return m_database; }

    // The current fingerprint of these identity parts (empty when the machine
    // cannot be identified), after moving a device row still stored under the
    // legacy fingerprint to it.
    QCoro::Task<QString> migrateLegacyFingerprint(std::optional<QString> biosSerial, std::optional<QString> boardSerial,
        std::optional<QString> diskSerial, std::optional<QString> processorId);

    // Adds a graphics stress result to the summary of the machine's latest
    // session. Reading and rewriting the summary is one transaction, so a
    // re-scoring of the same session cannot slip in between and be lost. A
    // summary that is not a JSON object stays as it is.
    QCoro::Task<void> recordGpuStressResult(std::optional<QString> biosSerial, std::optional<QString> boardSerial,
        std::optional<QString> diskSerial, std::optional<QString> processorId, QString verdictName,
        std::optional<double> maxTempC, std::optional<double> maxUtilization);

private:
    AppDatabase& m_database;
};

} // namespace brenvik
