#pragma once

#include "base/json.h"
#include "data/column_value.h"

#include <QString>

#include <cstdint>

namespace brenvik {

class ResultRow;

// One stored setting (table shop_settings).
struct ShopSetting {
    static constexpr const TableSpec& kTable = kShopSettingsTable;

    QString settingKey;
    QString value;

    bool operator==(const ShopSetting&) const = default;
    QString toString() const;
    Json toJson() const;

    static ShopSetting fromRow(const ResultRow& row, const std::vector<int>& columns);
};

size_t qHash(const ShopSetting& setting, size_t seed = 0);

struct ShopSettingsCompanion {
    static constexpr const TableSpec& kTable = kShopSettingsTable;
    static constexpr const char* kName = "ShopSettingsCompanion";

    ColumnValue<QString> settingKey;
    ColumnValue<QString> value;
    ColumnValue<std::int64_t> rowid;

    static ShopSettingsCompanion insert(QString settingKey, QString value);

    template <typename F> void forEachColumn(F&& f) const { f(settingKey), f(value), f(rowid); }

    bool operator==(const ShopSettingsCompanion&) const = default;
    QString toString() const { return companionText(*this); }
};

} // namespace brenvik
