#include "rescue/rescue_inventory.h"

#include "system/json_readers.h"
#include "system/probe_errors.h"

#include <QCoro/QCoroSignal>

#include <cmath>

namespace brenvik {

using namespace std::chrono_literals;

QStringList rescueTextList(const Json& value)
{
    QStringList texts;
    if (value.is_string()) {
        texts << jsonText(value);
    } else if (value.is_array()) {
        for (const Json& item : value) {
            texts << jsonText(item);
        }
    }
    texts.removeAll(QString());
    return texts;
}

std::optional<std::int64_t> rescueCount(const Json& value)
{
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    if (!(number >= 0)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::trunc(number));
}

RescueInventory parseRescueInventory(const Json& reply)
{
    RescueInventory inventory;
    inventory.machineName = jsonText(jsonField(reply, "machineName"));
    inventory.userName = jsonText(jsonField(reply, "userName"));
    inventory.osCaption = jsonText(jsonField(reply, "osCaption"));
    inventory.windowsKey = jsonNonEmptyText(jsonField(reply, "windowsKey"));
    inventory.windowsKeySource = jsonText(jsonField(reply, "windowsKeySource"));
    inventory.officeVersion = jsonText(jsonField(reply, "officeVersion"));
    inventory.officeProducts = rescueTextList(jsonField(reply, "officeProducts"));
    inventory.wifiNames = rescueTextList(jsonField(reply, "wifiNames"));
    inventory.driverCount = rescueCount(jsonField(reply, "driverCount"));
    inventory.appsCount = rescueCount(jsonField(reply, "appsCount"));
    for (const Json& item : parseMapList(jsonField(reply, "browsers"))) {
        inventory.browsers.push_back({ jsonText(jsonField(item, "browser")), jsonText(jsonField(item, "profile")),
            jsonText(jsonField(item, "sourcePath")) });
    }
    return inventory;
}

QCoro::Task<RescueInventory> readRescueInventory(SystemQueryService& service)
{
    const Json reply = co_await service.runScript(QStringLiteral("assets/scripts/probes/rescue_inventory.ps1"), {}, 45s);
    if (!reply.is_object()) {
        throw FormatError("rescue_inventory.ps1 did not return an object");
    }
    co_return parseRescueInventory(reply);
}

bool rescueWindowsKeyFound(const RescueInventory& inventory)
{
    if (!inventory.windowsKey) {
        return false;
    }
    QString key = *inventory.windowsKey;
    key.remove(QLatin1Char('-'));
    return key.size() >= 25;
}

QString rescueKeySourceText(const RescueInventory& inventory, const AppLocalizations& l)
{
    if (inventory.windowsKeySource == QLatin1String("bios")) {
        return l.rescueKeySourceBios();
    }
    if (inventory.windowsKeySource == QLatin1String("registry")) {
        return l.rescueKeySourceRegistry();
    }
    return {};
}

bool rescueInventoryWorthSaving(const RescueInventory& inventory)
{
    return !inventory.wifiNames.isEmpty() || inventory.driverCount.value_or(0) > 0 || rescueWindowsKeyFound(inventory)
        || !inventory.officeProducts.isEmpty() || !inventory.browsers.empty();
}

std::vector<RescueInventoryTile> rescueInventoryTiles(const RescueInventory& inventory, const AppLocalizations& l)
{
    using Kind = RescueInventoryTile::Kind;
    const auto countText = [](const std::optional<std::int64_t>& count) {
        return count ? QString::number(*count) : QStringLiteral("-");
    };
    QStringList browserNames;
    for (const RescueBrowserProfile& profile : inventory.browsers) {
        if (!browserNames.contains(profile.browser)) {
            browserNames << profile.browser;
        }
    }
    const qsizetype bookmarkFiles = static_cast<qsizetype>(inventory.browsers.size());
    const bool keyFound = rescueWindowsKeyFound(inventory);
    std::vector<RescueInventoryTile> tiles {
        { Kind::wifi, l.rescueTileWifi(), QString::number(inventory.wifiNames.size()), l.rescueTileWifiNote(),
          !inventory.wifiNames.isEmpty() },
        { Kind::drivers, l.rescueStepDriversLabel(), countText(inventory.driverCount), QString(), false },
        { Kind::programs, l.rescueTilePrograms(), countText(inventory.appsCount), QString(), false },
        { Kind::bookmarks, l.rescueStepBrowsersLabel(),
          bookmarkFiles == 1 ? l.rescueOneFile() : QString::number(bookmarkFiles) + l.rescueFilesSuffix(),
          l.joinNames(browserNames), false },
        { Kind::windowsKey, l.rescueTileWindowsKey(), keyFound ? l.rescueKeyFound() : l.rescueKeyNotFound(),
          rescueKeySourceText(inventory, l), keyFound },
    };
    if (!inventory.officeProducts.isEmpty()) {
        tiles.push_back({ Kind::office, l.rescueTileOffice(), l.joinNames(inventory.officeProducts), inventory.officeVersion, false });
    }
    return tiles;
}

QCoro::Task<RescueInventory> RescueInventoryNotifier::current()
{
    while (state().isLoading()) {
        co_await qCoro(this, &Holder::changed);
    }
    if (state().hasError()) {
        std::rethrow_exception(state().error());
    }
    co_return state().value();
}

} // namespace brenvik
