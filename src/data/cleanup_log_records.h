#pragma once

#include "data/column_value.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

// One junk-cleaner run (table cleanup_logs). The program only writes these
// rows, so the table has a companion and no row record.
struct CleanupLogsCompanion {
    static constexpr const TableSpec& kTable = kCleanupLogsTable;
    static constexpr const char* kName = "CleanupLogsCompanion";

    ColumnValue<QString> id;
    ColumnValue<std::optional<QString>> sessionId;
    ColumnValue<std::int64_t> freedBytes;
    ColumnValue<std::int64_t> deletedCount;
    ColumnValue<std::int64_t> skippedCount;
    ColumnValue<std::string> categoriesJson;
    ColumnValue<std::optional<QString>> quarantineDir;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<std::int64_t> rowid;

    static CleanupLogsCompanion insert(QString id, std::int64_t freedBytes, std::int64_t deletedCount, std::int64_t skippedCount,
        std::string categoriesJson, QDateTime createdAt);

    template <typename F> void forEachColumn(F&& f) const
    {
        f(id), f(sessionId), f(freedBytes), f(deletedCount), f(skippedCount), f(categoriesJson), f(quarantineDir), f(createdAt),
            f(rowid);
    }

    bool operator==(const CleanupLogsCompanion&) const = default;
    QString toString() const { return companionText(*this); }
};

} // namespace brenvik
