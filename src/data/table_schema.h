#pragma once

#include <span>
#include <string>

namespace brenvik {

class DatabaseConnection;

// One column of a table: its SQL name, the field name of its row record and
// companion, and how it is declared.
struct ColumnSpec {
    const char* name;
    const char* field;
    const char* type;
    bool nullable;
    const char* defaultSql;
    const char* constraint;

    // An insert must give a value: the column has neither NULL nor a default to fall back on.
    constexpr bool requiredOnInsert() const { return !nullable && defaultSql == nullptr; }
};

struct TableSpec {
    const char* name;
    std::span<const ColumnSpec> columns;
    const char* primaryKey;
};

inline constexpr ColumnSpec kDeviceColumns[] = {
    { "id", "id", "TEXT", false, nullptr, nullptr },
    { "fingerprint", "fingerprint", "TEXT", false, nullptr, "UNIQUE" },
    { "manufacturer", "manufacturer", "TEXT", false, "''", nullptr },
    { "model", "model", "TEXT", false, "''", nullptr },
    { "serial_number", "serialNumber", "TEXT", false, "''", nullptr },
    { "cpu_name", "cpuName", "TEXT", false, "''", nullptr },
    { "first_seen_at", "firstSeenAt", "INTEGER", false, nullptr, nullptr },
    { "last_seen_at", "lastSeenAt", "INTEGER", false, nullptr, nullptr },
};

inline constexpr ColumnSpec kScanSessionColumns[] = {
    { "id", "id", "TEXT", false, nullptr, nullptr },
    { "device_id", "deviceId", "TEXT", false, nullptr, "REFERENCES devices (id) ON DELETE CASCADE" },
    { "started_at", "startedAt", "INTEGER", false, nullptr, nullptr },
    { "scan_type", "scanType", "TEXT", false, "'quick'", nullptr },
    { "overall_score", "overallScore", "INTEGER", true, nullptr, nullptr },
    { "overall_grade", "overallGrade", "TEXT", false, "''", nullptr },
    { "customer_name", "customerName", "TEXT", false, "''", nullptr },
    { "customer_phone", "customerPhone", "TEXT", false, "''", nullptr },
    { "battery_health_percent", "batteryHealthPercent", "REAL", true, nullptr, nullptr },
    { "battery_cycle_count", "batteryCycleCount", "INTEGER", true, nullptr, nullptr },
    { "storage_verdict", "storageVerdict", "TEXT", false, "''", nullptr },
    { "storage_wear_percent", "storageWearPercent", "INTEGER", true, nullptr, nullptr },
    { "ram_total_bytes", "ramTotalBytes", "INTEGER", false, "0", nullptr },
    { "summary_json", "summaryJson", "TEXT", false, nullptr, nullptr },
    { "notes", "notes", "TEXT", false, "''", nullptr },
};

inline constexpr ColumnSpec kCleanupLogColumns[] = {
    { "id", "id", "TEXT", false, nullptr, nullptr },
    { "session_id", "sessionId", "TEXT", true, nullptr, "REFERENCES scan_sessions (id) ON DELETE SET NULL" },
    { "freed_bytes", "freedBytes", "INTEGER", false, nullptr, nullptr },
    { "deleted_count", "deletedCount", "INTEGER", false, nullptr, nullptr },
    { "skipped_count", "skippedCount", "INTEGER", false, nullptr, nullptr },
    { "categories_json", "categoriesJson", "TEXT", false, nullptr, nullptr },
    { "quarantine_dir", "quarantineDir", "TEXT", true, nullptr, nullptr },
    { "created_at", "createdAt", "INTEGER", false, nullptr, nullptr },
};

inline constexpr ColumnSpec kShopSettingColumns[] = {
    { "setting_key", "settingKey", "TEXT", false, nullptr, nullptr },
    { "value", "value", "TEXT", false, nullptr, nullptr },
};

inline constexpr ColumnSpec kRemovedAppColumns[] = {
    { "id", "id", "TEXT", false, nullptr, nullptr },
    { "display_name", "displayName", "TEXT", false, nullptr, nullptr },
    { "publisher", "publisher", "TEXT", false, "''", nullptr },
    { "install_location", "installLocation", "TEXT", false, "''", nullptr },
    { "registry_key_path", "registryKeyPath", "TEXT", false, "''", nullptr },
    { "last_scan_json", "lastScanJson", "TEXT", false, "''", nullptr },
    { "removed_at", "removedAt", "INTEGER", false, nullptr, nullptr },
    { "last_scanned_at", "lastScannedAt", "INTEGER", true, nullptr, nullptr },
};

inline constexpr TableSpec kDevicesTable { "devices", kDeviceColumns, "id" };
inline constexpr TableSpec kScanSessionsTable { "scan_sessions", kScanSessionColumns, "id" };
inline constexpr TableSpec kCleanupLogsTable { "cleanup_logs", kCleanupLogColumns, "id" };
inline constexpr TableSpec kShopSettingsTable { "shop_settings", kShopSettingColumns, "setting_key" };
inline constexpr TableSpec kRemovedAppsTable { "removed_apps", kRemovedAppColumns, "id" };

// Stored in "PRAGMA user_version".
inline constexpr int kSchemaVersion = 2;

inline constexpr const char* kCreateSessionsIndexSql
    = "CREATE INDEX idx_sessions_device_started ON scan_sessions (device_id, started_at)";

// CREATE TABLE IF NOT EXISTS with quoted column names and the primary key as a
// table constraint, so the table keeps SQLite's implicit rowid.
std::string createTableSql(const TableSpec& table);

// Brings a freshly opened file to the current schema: creates everything in a
// new file, adds what version 1 lacked, and leaves a file written by a newer
// program as it is. All or nothing: a failure leaves the file unchanged.
void migrateSchema(DatabaseConnection& connection);

} // namespace brenvik
