#include "data/settings_records.h"

#include "data/database_connection.h"

#include <QHashFunctions>

namespace brenvik {

QString ShopSetting::toString() const
{
    return RecordText("ShopSetting").field("settingKey", settingKey).field("value", value).done();
}

Json ShopSetting::toJson() const
{
    Json json = Json::object();
    json["settingKey"] = toJsonValue(settingKey);
    json["value"] = toJsonValue(value);
    return json;
}

ShopSetting ShopSetting::fromRow(const ResultRow& row, const std::vector<int>& columns)
{
    return ShopSetting { .settingKey = row.text(columns[0]), .value = row.text(columns[1]) };
}

size_t qHash(const ShopSetting& setting, size_t seed)
{
    return qHashMulti(seed, setting.settingKey, setting.value);
}

ShopSettingsCompanion ShopSettingsCompanion::insert(QString settingKey, QString value)
{
    ShopSettingsCompanion companion;
    companion.settingKey = std::move(settingKey);
    companion.value = std::move(value);
    return companion;
}

} // namespace brenvik
