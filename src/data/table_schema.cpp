#include "data/table_schema.h"

#include "data/database_connection.h"

#include <SQLiteCpp/Transaction.h>

namespace brenvik {

std::string createTableSql(const TableSpec& table)
{
    std::string sql = std::string("CREATE TABLE IF NOT EXISTS \"") + table.name + "\" (";
    for (const ColumnSpec& column : table.columns) {
        sql += std::string("\"") + column.name + "\" " + column.type + (column.nullable ? " NULL" : " NOT NULL");
        if (column.defaultSql != nullptr) {
            sql += std::string(" DEFAULT ") + column.defaultSql;
        }
        if (column.constraint != nullptr) {
            sql += std::string(" ") + column.constraint;
        }
        sql += ", ";
    }
    sql += std::string("PRIMARY KEY (\"") + table.primaryKey + "\"))";
    return sql;
}

void migrateSchema(DatabaseConnection& connection)
{
    SQLite::Database& database = connection.database();
    const int stored = database.execAndGet("PRAGMA user_version").getInt();
    // A file written by a newer program keeps its schema and its version: turning
    // the version back would make that program migrate again over its own tables.
    if (stored >= kSchemaVersion) {
        return;
    }
    SQLite::Transaction transaction(database);
    if (stored == 0) {
        for (const TableSpec* table :
            { &kDevicesTable, &kScanSessionsTable, &kCleanupLogsTable, &kShopSettingsTable, &kRemovedAppsTable }) {
            database.exec(createTableSql(*table));
        }
        database.exec(kCreateSessionsIndexSql);
    } else {
        database.exec(createTableSql(kRemovedAppsTable));
    }
    database.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.commit();
}

} // namespace brenvik
