#pragma once

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "base/json.h"
#include "base/reloading_holder.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

// One browser profile whose bookmarks can be saved.
struct RescueBrowserProfile {
    QString browser;
    QString profile;
    QString sourcePath;

    bool operator==(const RescueBrowserProfile&) const = default;
};

// What the machine holds that a backup can save.
struct RescueInventory {
    QString machineName;
    QString userName;
    QString osCaption;
    std::optional<QString> windowsKey;
    QString windowsKeySource;
    QString officeVersion;
    QStringList officeProducts;
    QStringList wifiNames;
    std::optional<std::int64_t> driverCount;
    std::optional<std::int64_t> appsCount;
    std::vector<RescueBrowserProfile> browsers;

    bool operator==(const RescueInventory&) const = default;
};

// A list gives one trimmed text per item (non-texts by their text form), a
// single text a one-item list, anything else nothing; empty texts are dropped.
QStringList rescueTextList(const Json& value);
// A number of 0 or more gives its whole part; anything else none.
std::optional<std::int64_t> rescueCount(const Json& value);

// The inventory read leniently from the probe's reply object.
RescueInventory parseRescueInventory(const Json& reply);

// Runs "rescue_inventory.ps1" (45 s). A reply that is not an object throws
// FormatError "rescue_inventory.ps1 did not return an object"; failures of
// the run pass through.
QCoro::Task<RescueInventory> readRescueInventory(SystemQueryService& service);

// A Windows key that still has 25 characters once every "-" is removed.
bool rescueWindowsKeyFound(const RescueInventory& inventory);
// "OEM BIOS key" for the source "bios", "Extracted from the registry" for
// "registry", else empty.
QString rescueKeySourceText(const RescueInventory& inventory, const AppLocalizations& l = currentAppLocalizations());
// Anything but the program count is there to save.
bool rescueInventoryWorthSaving(const RescueInventory& inventory);

// One tile of the "What can be rescued?" card.
struct RescueInventoryTile {
    enum class Kind { wifi, drivers, programs, bookmarks, windowsKey, office };

    Kind kind = Kind::wifi;
    QString label;
    QString value;
    QString note;
    // Shown in the good colour.
    bool good = false;

    bool operator==(const RescueInventoryTile&) const = default;
};

// The card's tiles in order; the Office tile only when Office products are
// listed. The Windows key itself never appears, only whether it was found.
std::vector<RescueInventoryTile> rescueInventoryTiles(const RescueInventory& inventory, const AppLocalizations& l);

// The inventory of this machine, read when first watched and again on rescan.
class RescueInventoryNotifier : public ReloadingHolder<RescueInventory> {
public:
    using ReloadingHolder<RescueInventory>::ReloadingHolder;

    QCoro::Task<void> rescan() { return reload(); }

    // The value once it is known: waits while the holder is loading, then
    // gives the data or throws the error it holds.
    QCoro::Task<RescueInventory> current();
};

inline const HolderDef<RescueInventoryNotifier> rescueInventoryHolder { "rescueInventory",
    [](AppContainer& container) {
        SystemQueryService& service = container.read(systemQueryServiceHolder);
        return std::make_unique<RescueInventoryNotifier>([&service] { return readRescueInventory(service); });
    } };

} // namespace brenvik
