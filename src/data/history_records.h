#pragma once

#include "base/json.h"
#include "data/column_value.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

class ResultRow;

// One inspected machine (table devices).
struct Device {
    static constexpr const TableSpec& kTable = kDevicesTable;

    QString id;
    QString fingerprint;
    QString manufacturer;
    QString model;
    QString serialNumber;
    QString cpuName;
    QDateTime firstSeenAt;
    QDateTime lastSeenAt;

    bool operator==(const Device&) const = default;
    QString toString() const;
    Json toJson() const;

    static Device fromRow(const ResultRow& row, const std::vector<int>& columns);
};

// One saved scan (table scan_sessions).
struct ScanSession {
    static constexpr const TableSpec& kTable = kScanSessionsTable;

    QString id;
    QString deviceId;
    QDateTime startedAt;
    QString scanType;
    std::optional<std::int64_t> overallScore;
    QString overallGrade;
    QString customerName;
    QString customerPhone;
    std::optional<double> batteryHealthPercent;
    std::optional<std::int64_t> batteryCycleCount;
    QString storageVerdict;
    std::optional<std::int64_t> storageWearPercent;
    std::int64_t ramTotalBytes = 0;
    // JSON documents are kept as UTF-8, the form the JSON parser reads and writes.
    std::string summaryJson;
    QString notes;

    bool operator==(const ScanSession&) const = default;
    QString toString() const;
    Json toJson() const;

    static ScanSession fromRow(const ResultRow& row, const std::vector<int>& columns);
};

size_t qHash(const Device& device, size_t seed = 0);
size_t qHash(const ScanSession& session, size_t seed = 0);

struct DevicesCompanion {
    static constexpr const TableSpec& kTable = kDevicesTable;
    static constexpr const char* kName = "DevicesCompanion";

    ColumnValue<QString> id;
    ColumnValue<QString> fingerprint;
    ColumnValue<QString> manufacturer;
    ColumnValue<QString> model;
    ColumnValue<QString> serialNumber;
    ColumnValue<QString> cpuName;
    ColumnValue<QDateTime> firstSeenAt;
    ColumnValue<QDateTime> lastSeenAt;
    ColumnValue<std::int64_t> rowid;

    // The columns without a default; set the others on the result as needed.
    static DevicesCompanion insert(QString id, QString fingerprint, QDateTime firstSeenAt, QDateTime lastSeenAt);

    template <typename F> void forEachColumn(F&& f) const
    {
        f(id), f(fingerprint), f(manufacturer), f(model), f(serialNumber), f(cpuName), f(firstSeenAt), f(lastSeenAt), f(rowid);
    }

    bool operator==(const DevicesCompanion&) const = default;
    QString toString() const { return companionText(*this); }
};

struct ScanSessionsCompanion {
    static constexpr const TableSpec& kTable = kScanSessionsTable;
    static constexpr const char* kName = "ScanSessionsCompanion";

    ColumnValue<QString> id;
    ColumnValue<QString> deviceId;
    ColumnValue<QDateTime> startedAt;
    ColumnValue<QString> scanType;
    ColumnValue<std::optional<std::int64_t>> overallScore;
    ColumnValue<QString> overallGrade;
    ColumnValue<QString> customerName;
    ColumnValue<QString> customerPhone;
    ColumnValue<std::optional<double>> batteryHealthPercent;
    ColumnValue<std::optional<std::int64_t>> batteryCycleCount;
    ColumnValue<QString> storageVerdict;
    ColumnValue<std::optional<std::int64_t>> storageWearPercent;
    ColumnValue<std::int64_t> ramTotalBytes;
    ColumnValue<std::string> summaryJson;
    ColumnValue<QString> notes;
    ColumnValue<std::int64_t> rowid;

    static ScanSessionsCompanion insert(QString id, QString deviceId, QDateTime startedAt, std::string summaryJson);

    template <typename F> void forEachColumn(F&& f) const
    {
        f(id), f(deviceId), f(startedAt), f(scanType), f(overallScore), f(overallGrade), f(customerName), f(customerPhone),
            f(batteryHealthPercent), f(batteryCycleCount), f(storageVerdict), f(storageWearPercent), f(ramTotalBytes),
            f(summaryJson), f(notes), f(rowid);
    }

    bool operator==(const ScanSessionsCompanion&) const = default;
    QString toString() const { return companionText(*this); }
};

// One entry of the history list: a machine and its latest scan, if it has one.
struct DeviceHistoryEntry {
    Device device;
    std::optional<ScanSession> latestSession;

    bool operator==(const DeviceHistoryEntry&) const = default;
};

} // namespace brenvik
