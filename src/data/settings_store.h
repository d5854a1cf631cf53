#pragma once

#include "data/app_database.h"

#include <QCoro/QCoroTask>
#include <QLatin1String>
#include <QString>

#include <optional>

namespace brenvik {

// Settings keys of table shop_settings.
inline constexpr QLatin1String kAppLocaleKey("app_locale");
inline constexpr QLatin1String kThemeModeKey("theme_mode");
inline constexpr QLatin1String kShopNameKey("shop_name");
inline constexpr QLatin1String kShopPhoneKey("shop_phone");
inline constexpr QLatin1String kShopAddressKey("shop_address");
inline constexpr QLatin1String kReportFooterKey("report_footer");
inline constexpr QLatin1String kNetOverlayEnabledKey("net_overlay_enabled");
inline constexpr QLatin1String kNetOverlayUnitKey("net_overlay_unit");
inline constexpr QLatin1String kNetOverlayPositionKey("net_overlay_position");
inline constexpr QLatin1String kNetOverlayOpacityKey("net_overlay_opacity");
// The pass phrase of the rescue kit's sealing key, and the phrase in force
// while the row is missing or empty. The default is the same in every copy of
// the program, so packages sealed under it open wherever it is in use; a shop
// that sets its own phrase needs it on every machine that restores.
inline constexpr QLatin1String kRescueSealPassphraseKey("rescue_seal_passphrase");
inline constexpr QLatin1String kDefaultRescueSealPassphrase("Brenvik|rescuekit|seal-v1|5e0c47");
static_assert(kDefaultRescueSealPassphrase.size() == 32);

// The stored value of `key` (compared exactly), or none when no row has it.
// Database failures pass to the caller unchanged.
QCoro::Task<std::optional<QString>> readSetting(AppDatabase& database, QString key);

// Stores `value` under `key` in one statement, replacing any earlier value.
QCoro::Task<void> upsertSetting(AppDatabase& database, QString key, QString value);

} // namespace brenvik
