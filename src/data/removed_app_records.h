#pragma once

#include "base/json.h"
#include "data/column_value.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

class ResultRow;

// One uninstalled program (table removed_apps).
struct RemovedApp {
    static constexpr const TableSpec& kTable = kRemovedAppsTable;

    QString id;
    QString displayName;
    QString publisher;
    QString installLocation;
    QString registryKeyPath;
    std::string lastScanJson;
    QDateTime removedAt;
    std::optional<QDateTime> lastScannedAt;

    bool operator==(const RemovedApp&) const = default;
    QString toString() const;
    Json toJson() const;

    static RemovedApp fromRow(const ResultRow& row, const std::vector<int>& columns);
};

size_t qHash(const RemovedApp& app, size_t seed = 0);

struct RemovedAppsCompanion {
    static constexpr const TableSpec& kTable = kRemovedAppsTable;
    static constexpr const char* kName = "RemovedAppsCompanion";

    ColumnValue<QString> id;
    ColumnValue<QString> displayName;
    ColumnValue<QString> publisher;
    ColumnValue<QString> installLocation;
    ColumnValue<QString> registryKeyPath;
    ColumnValue<std::string> lastScanJson;
    ColumnValue<QDateTime> removedAt;
    ColumnValue<std::optional<QDateTime>> lastScannedAt;
    ColumnValue<std::int64_t> rowid;

    static RemovedAppsCompanion insert(QString id, QString displayName, QDateTime removedAt);

    template <typename F> void forEachColumn(F&& f) const
    {
        f(id), f(displayName), f(publisher), f(installLocation), f(registryKeyPath), f(lastScanJson), f(removedAt),
            f(lastScannedAt), f(rowid);
    }

    bool operator==(const RemovedAppsCompanion&) const = default;
    QString toString() const { return companionText(*this); }
};

} // namespace brenvik
