#include "network/network_snapshot.h"

#include "system/json_readers.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace brenvik {

namespace {

NetworkAdapter parseAdapter(const Json& map)
{
    NetworkAdapter adapter;
    adapter.name = jsonText(jsonField(map, "Name"));
    adapter.description = jsonText(jsonField(map, "InterfaceDescription"));
    adapter.status = adapterStatusFromText(jsonText(jsonField(map, "Status")));
    adapter.macAddress = jsonText(jsonField(map, "MacAddress"));
    adapter.linkSpeed = jsonText(jsonField(map, "LinkSpeed"));
    adapter.mediaType = jsonText(jsonField(map, "MediaType"));
    adapter.isVirtual = parseLenientBool(jsonField(map, "Virtual"));
    return adapter;
}

IpConfigEntry parseIpConfig(const Json& map)
{
    return IpConfigEntry {
        jsonText(jsonField(map, "InterfaceAlias")),
        jsonText(jsonField(map, "IPv4Address")),
        jsonText(jsonField(map, "Gateway")),
        jsonText(jsonField(map, "DnsServers")),
    };
}

std::optional<WifiDetails> parseWifi(const Json& value)
{
    const Json map = parseStringMap(value);
    if (map.empty()) {
        return std::nullopt;
    }
    WifiDetails wifi;
    wifi.ssid = jsonText(jsonField(map, "ssid"));
    wifi.signalPercent = jsonNonZeroInt(jsonField(map, "signalPercent"));
    wifi.radioType = jsonText(jsonField(map, "radioType"));
    wifi.channel = jsonText(jsonField(map, "channel"));
    wifi.receiveRateMbps = jsonText(jsonField(map, "receiveRateMbps"));
    wifi.transmitRateMbps = jsonText(jsonField(map, "transmitRateMbps"));
    wifi.rawText = jsonText(jsonField(map, "rawText"));
    return wifi;
}

} // namespace

AdapterStatus adapterStatusFromText(const QString& text)
{
    const QString status = text.trimmed().toLower();
    if (status == QLatin1String("up")) {
        return AdapterStatus::up;
    }
    if (status == QLatin1String("disconnected")) {
        return AdapterStatus::disconnected;
    }
    if (status == QLatin1String("disabled")) {
        return AdapterStatus::disabled;
    }
    return AdapterStatus::unknown;
}

std::vector<NetworkAdapter> NetworkSnapshot::physicalAdapters() const
{
    std::vector<NetworkAdapter> physical;
    std::copy_if(adapters.begin(), adapters.end(), std::back_inserter(physical),
        [](const NetworkAdapter& adapter) { return !adapter.isVirtual; });
    return physical;
}

std::vector<IpConfigEntry> NetworkSnapshot::connectedIpConfigs() const
{
    QSet<QString> upNames;
    for (const NetworkAdapter& adapter : physicalAdapters()) {
        if (adapter.status == AdapterStatus::up) {
            upNames.insert(adapter.name.toLower());
        }
    }
    std::vector<IpConfigEntry> connected;
    std::copy_if(ipConfig.begin(), ipConfig.end(), std::back_inserter(connected),
        [&upNames](const IpConfigEntry& entry) { return upNames.contains(entry.interfaceAlias.toLower()); });
    return connected;
}

std::optional<IpConfigEntry> NetworkSnapshot::primaryIpConfig() const
{
    const std::vector<IpConfigEntry> rows = connectedIpConfigs();
    const auto usable = std::find_if(rows.begin(), rows.end(),
        [](const IpConfigEntry& entry) { return hasUsableIpv4(entry) && firstGateway(entry).has_value(); });
    if (usable != rows.end()) {
        return *usable;
    }
    if (!rows.empty()) {
        return rows.front();
    }
    if (adapters.empty() && !ipConfig.empty()) {
        return ipConfig.front();
    }
    return std::nullopt;
}

std::optional<NetworkAdapter> NetworkSnapshot::adapterForIpConfig(const IpConfigEntry& entry) const
{
    const QString alias = entry.interfaceAlias.toLower();
    const auto found = std::find_if(
        adapters.begin(), adapters.end(), [&alias](const NetworkAdapter& adapter) { return adapter.name.toLower() == alias; });
    return found == adapters.end() ? std::nullopt : std::optional<NetworkAdapter>(*found);
}

bool hasUsableIpv4(const IpConfigEntry& entry)
{
    const QStringList parts = entry.ipv4Address.split(QLatin1Char(','));
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) {
        const QString address = part.trimmed();
        return !address.isEmpty() && !address.startsWith(QLatin1String("169.254."));
    });
}

std::optional<QString> firstGateway(const IpConfigEntry& entry)
{
    const QString first = entry.gateway.section(QLatin1Char(','), 0, 0).trimmed();
    return first.isEmpty() ? std::nullopt : std::optional<QString>(first);
}

bool isWirelessAdapter(const NetworkAdapter& adapter)
{
    return adapter.mediaType.toLower().contains(QLatin1String("802.11"))
        || adapter.name.toLower().contains(QLatin1String("wi-fi"))
        || adapter.description.toLower().contains(QLatin1String("wireless"));
}

NetworkSnapshot parseNetworkSnapshot(const Json& reply)
{
    NetworkSnapshot snapshot;
    for (const Json& map : parseMapList(jsonField(reply, "adapters"))) {
        snapshot.adapters.push_back(parseAdapter(map));
    }
    for (const Json& map : parseMapList(jsonField(reply, "ipConfig"))) {
        snapshot.ipConfig.push_back(parseIpConfig(map));
    }
    snapshot.wifi = parseWifi(jsonField(reply, "wifi"));
    snapshot.hasWifiInterface = parseLenientBool(jsonField(reply, "hasWifiInterface"));
    snapshot.wlanLocationDenied = parseLenientBool(jsonField(reply, "wlanLocationDenied"));
    return snapshot;
}

} // namespace brenvik
