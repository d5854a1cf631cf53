#include "data/history_store.h"

#include "base/json.h"
#include "data/device_fingerprint.h"

namespace brenvik {

namespace {

// rowid settles sessions that started in the same second; the index on
// (device_id, started_at) carries it, so the order costs no sort.
constexpr const char* kNewestFirst = " ORDER BY \"started_at\" DESC, rowid DESC";

std::string sessionsOfDeviceSql(bool latestOnly)
{
    // Appended rather than added to a temporary: GCC 12 at -O3 misreads the
    // inlined copy of a moved temporary string as out of bounds.
    std::string sql = "SELECT * FROM \"scan_sessions\" WHERE \"device_id\" = ?";
    sql += kNewestFirst;
    if (latestOnly) {
        sql += " LIMIT 1";
    }
    return sql;
}

std::string selectList(const TableSpec& table, const char* alias)
{
    std::string list;
    for (const ColumnSpec& column : table.columns) {
        if (!list.empty()) {
            list += ", ";
        }
        list += std::string(alias) + ".\"" + column.name + "\" AS \"" + alias + "." + column.name + "\"";
    }
    return list;
}

const std::string& latestScanPerDeviceSql()
{
    static const std::string sql = "SELECT " + selectList(kDevicesTable, "d") + ", " + selectList(kScanSessionsTable, "s")
        + " FROM \"devices\" d LEFT JOIN \"scan_sessions\" s ON s.\"device_id\" = d.\"id\" AND s.rowid = ("
          "SELECT s2.rowid FROM \"scan_sessions\" s2 WHERE s2.\"device_id\" = d.\"id\" "
          "ORDER BY s2.\"started_at\" DESC, s2.rowid DESC LIMIT 1) "
          "ORDER BY d.\"last_seen_at\" DESC";
    return sql;
}

template <typename Row> std::optional<Row> firstOf(std::vector<Row> rows)
{
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// "?, ?, ?" and the ids as arguments.
std::string placeholders(const QStringList& ids, std::vector<SqlValue>& args)
{
    std::string text;
    for (const QString& id : ids) {
        text += text.empty() ? "?" : ", ?";
        args.emplace_back(id.toStdString());
    }
    return text;
}

QCoro::Task<std::optional<Device>> deviceWhere(AppDatabase& database, std::string column, QString value)
{
    co_return firstOf(co_await selectRows<Device>(
        database, "SELECT * FROM \"devices\" WHERE \"" + column + "\" = ?", sqlArgs(value.toStdString())));
}

QCoro::Task<void> setDeviceFingerprint(AppDatabase& database, QString deviceId, QString fingerprint)
{
    DevicesCompanion changes;
    changes.fingerprint = std::move(fingerprint);
    co_await updateRows(database, changes, "\"id\" = ?", sqlArgs(deviceId.toStdString()));
}

} // namespace

QCoro::Task<std::optional<Device>> findDeviceByFingerprint(AppDatabase& database, QString fingerprint)
{
    return deviceWhere(database, "fingerprint", std::move(fingerprint));
}

QCoro::Task<std::optional<Device>> findDeviceById(AppDatabase& database, QString deviceId)
{
    return deviceWhere(database, "id", std::move(deviceId));
}

QCoro::Task<std::optional<ScanSession>> latestSessionOfDevice(AppDatabase& database, QString deviceId)
{
    co_return firstOf(co_await selectRows<ScanSession>(database, sessionsOfDeviceSql(true), sqlArgs(deviceId.toStdString())));
}

QCoro::Task<std::optional<ScanSession>> findSessionById(AppDatabase& database, QString sessionId)
{
    co_return firstOf(co_await selectRows<ScanSession>(
        database, "SELECT * FROM \"scan_sessions\" WHERE \"id\" = ?", sqlArgs(sessionId.toStdString())));
}

QCoro::Task<std::optional<ScanSession>> previousSessionOf(AppDatabase& database, QString deviceId, QDateTime before)
{
    std::vector<SqlValue> args = sqlArgs(deviceId.toStdString());
    args.push_back(dateTimeToSql(before));
    co_return firstOf(co_await selectRows<ScanSession>(database,
        std::string("SELECT * FROM \"scan_sessions\" WHERE \"device_id\" = ? AND \"started_at\" < ?") + kNewestFirst + " LIMIT 1",
        std::move(args)));
}

QCoro::Task<std::vector<ScanSession>> sessionsOfDevice(AppDatabase& database, QString deviceId)
{
    return selectRows<ScanSession>(database, sessionsOfDeviceSql(false), sqlArgs(deviceId.toStdString()));
}

std::unique_ptr<LiveQuery<std::vector<ScanSession>>> watchSessionRows(AppDatabase& database, QString deviceId)
{
    return std::make_unique<LiveQuery<std::vector<ScanSession>>>(database,
        QSet<QString> { QString::fromLatin1(kScanSessionsTable.name) },
        [&database, deviceId] { return sessionsOfDevice(database, deviceId); });
}

QCoro::Task<void> updateSessionSummary(AppDatabase& database, QString sessionId, std::string summaryJson)
{
    ScanSessionsCompanion changes;
    changes.summaryJson = std::move(summaryJson);
    return updateRows(database, std::move(changes), "\"id\" = ?", sqlArgs(sessionId.toStdString()));
}

QCoro::Task<void> updateSessionScore(AppDatabase& database, QString sessionId, QString overallGrade,
    std::optional<std::int64_t> overallScore, std::string summaryJson)
{
    ScanSessionsCompanion changes;
    changes.overallGrade = std::move(overallGrade);
    changes.overallScore = overallScore;
    changes.summaryJson = std::move(summaryJson);
    return updateRows(database, std::move(changes), "\"id\" = ?", sqlArgs(sessionId.toStdString()));
}

QCoro::Task<std::vector<DeviceHistoryEntry>> latestScanPerDevice(AppDatabase& database)
{
    co_return co_await database.run([](DatabaseConnection& connection) {
        std::vector<DeviceHistoryEntry> entries;
        std::vector<int> deviceColumns;
        std::vector<int> sessionColumns;
        connection.query(latestScanPerDeviceSql(), {}, [&](const ResultRow& row) {
            if (deviceColumns.empty()) {
                deviceColumns = row.locate(kDevicesTable, "d");
                sessionColumns = row.locate(kScanSessionsTable, "s");
            }
            DeviceHistoryEntry entry { Device::fromRow(row, deviceColumns), std::nullopt };
            if (!row.isNull(sessionColumns[0])) {
                entry.latestSession = ScanSession::fromRow(row, sessionColumns);
            }
            entries.push_back(std::move(entry));
        });
        return entries;
    });
}

QCoro::Task<std::vector<Device>> findDeviceByIdentity(
    AppDatabase& database, QString exceptDeviceId, QString serialNumber, QString manufacturer, QString model)
{
    return selectRows<Device>(database,
        "SELECT * FROM \"devices\" WHERE \"id\" <> ? AND \"serial_number\" = ? "
        "AND \"manufacturer\" = ? AND \"model\" = ?",
        sqlArgs(exceptDeviceId.toStdString(), serialNumber.toStdString(), manufacturer.toStdString(), model.toStdString()));
}

QCoro::Task<void> moveSessionsToDevice(AppDatabase& database, QString deviceId, QStringList fromDeviceIds)
{
    if (fromDeviceIds.isEmpty()) {
        co_return;
    }
    std::vector<SqlValue> args = sqlArgs(deviceId.toStdString());
    std::string sql
        = "UPDATE \"scan_sessions\" SET \"device_id\" = ? WHERE \"device_id\" IN (" + placeholders(fromDeviceIds, args) + ")";
    co_await executeStatement(database, std::move(sql), std::move(args), writesTo(kScanSessionsTable.name, WriteKind::update));
}

QCoro::Task<void> adoptEarliestFirstSeen(AppDatabase& database, QString deviceId, QStringList otherDeviceIds)
{
    if (otherDeviceIds.isEmpty()) {
        co_return;
    }
    std::vector<SqlValue> args;
    const std::string earliestOfOthers
        = "(SELECT MIN(\"first_seen_at\") FROM \"devices\" WHERE \"id\" IN (" + placeholders(otherDeviceIds, args) + "))";
    args.emplace_back(deviceId.toStdString());
    placeholders(otherDeviceIds, args);
    std::string sql = "UPDATE \"devices\" SET \"first_seen_at\" = " + earliestOfOthers
        + " WHERE \"id\" = ? AND \"first_seen_at\" > " + earliestOfOthers;
    co_await executeStatement(database, std::move(sql), std::move(args), writesTo(kDevicesTable.name, WriteKind::update));
}

QCoro::Task<void> deleteDevices(AppDatabase& database, QStringList deviceIds)
{
    if (deviceIds.isEmpty()) {
        co_return;
    }
    std::vector<SqlValue> args;
    std::string sql = "DELETE FROM \"devices\" WHERE \"id\" IN (" + placeholders(deviceIds, args) + ")";
    co_await executeStatement(database, std::move(sql), std::move(args), writesTo(kDevicesTable.name, WriteKind::remove));
}

QCoro::Task<void> insertDevice(AppDatabase& database, DevicesCompanion device)
{
    return insertRow(database, std::move(device));
}

QCoro::Task<void> touchDevice(AppDatabase& database, QString deviceId, QDateTime lastSeenAt)
{
    DevicesCompanion changes;
    changes.lastSeenAt = std::move(lastSeenAt);
    return updateRows(database, std::move(changes), "\"id\" = ?", sqlArgs(deviceId.toStdString()));
}

QCoro::Task<void> insertSession(AppDatabase& database, ScanSessionsCompanion session)
{
    return insertRow(database, std::move(session));
}

QCoro::Task<QString> HistoryStore::migrateLegacyFingerprint(std::optional<QString> biosSerial, std::optional<QString> boardSerial,
    std::optional<QString> diskSerial, std::optional<QString> processorId)
{
    const QString current = deviceFingerprint(biosSerial, boardSerial, diskSerial, processorId);
    const QString legacy = legacyDeviceFingerprint(biosSerial, boardSerial, diskSerial, processorId);
    if (current.isEmpty() || current == legacy) {
        co_return current;
    }
    if (co_await findDeviceByFingerprint(m_database, current)) {
        co_return current;
    }
    if (const std::optional<Device> old = co_await findDeviceByFingerprint(m_database, legacy)) {
        co_await setDeviceFingerprint(m_database, old->id, current);
    }
    co_return current;
}

QCoro::Task<void> HistoryStore::recordGpuStressResult(std::optional<QString> biosSerial, std::optional<QString> boardSerial,
    std::optional<QString> diskSerial, std::optional<QString> processorId, QString verdictName, std::optional<double> maxTempC,
    std::optional<double> maxUtilization)
{
    const QString fingerprint = co_await migrateLegacyFingerprint(biosSerial, boardSerial, diskSerial, processorId);
    if (fingerprint.isEmpty()) {
        co_return;
    }
    AppDatabase& database = m_database;
    co_await database.transaction([&]() -> QCoro::Task<void> {
        const std::optional<Device> device = co_await findDeviceByFingerprint(database, fingerprint);
        if (!device) {
            co_return;
        }
        const std::optional<ScanSession> session = co_await latestSessionOfDevice(database, device->id);
        if (!session) {
            co_return;
        }
        // The result only enriches the summary: a summary that cannot take it stays as it was.
        Json summary = Json::parse(session->summaryJson, nullptr, false);
        if (!summary.is_object()) {
            co_return;
        }
        summary["gpuStressVerdict"] = verdictName.toStdString();
        if (maxTempC) {
            summary["gpuStressMaxTempC"] = *maxTempC;
        }
        if (maxUtilization) {
            summary["gpuStressMaxUtilization"] = *maxUtilization;
        }
        try {
            co_await updateSessionSummary(database, session->id, summary.dump());
        } catch (const std::exception&) {
            // Nothing was written; the summary keeps its earlier content.
        }
    });
}

} // namespace brenvik
