#include "data/settings_store.h"

namespace brenvik {

QCoro::Task<std::optional<QString>> readSetting(AppDatabase& database, QString key)
{
    const std::vector<SqlValue> args = sqlArgs(key.toStdString());
    co_return co_await database.run([&args](DatabaseConnection& connection) {
        std::optional<QString> value;
        connection.query("SELECT \"value\" FROM \"shop_settings\" WHERE \"setting_key\" = ?", args,
            [&](const ResultRow& row) { value = row.text(0); });
        return value;
    });
}

QCoro::Task<void> upsertSetting(AppDatabase& database, QString key, QString value)
{
    co_await executeStatement(database,
        "INSERT INTO \"shop_settings\" (\"setting_key\", \"value\") VALUES (?, ?) "
        "ON CONFLICT (\"setting_key\") DO UPDATE SET \"setting_key\" = excluded.\"setting_key\", "
        "\"value\" = excluded.\"value\"",
        sqlArgs(key.toStdString(), value.toStdString()), writesTo(kShopSettingsTable.name, WriteKind::insert));
}

} // namespace brenvik
