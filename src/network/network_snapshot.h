#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

enum class AdapterStatus { up, disconnected, disabled, unknown };

// Whole-text, after trimming and without regard to case: "Up", " UP " give
// up; "Not Present" and an empty text give unknown.
AdapterStatus adapterStatusFromText(const QString& text);

struct NetworkAdapter {
    QString name;
    QString description;
    AdapterStatus status = AdapterStatus::unknown;
    QString macAddress;
    QString linkSpeed;
    QString mediaType;
    bool isVirtual = false;

    bool operator==(const NetworkAdapter&) const = default;
};

struct IpConfigEntry {
    QString interfaceAlias;
    // Several addresses, and several gateways, are separated by ",".
    QString ipv4Address;
    QString gateway;
    QString dnsServers;

    bool operator==(const IpConfigEntry&) const = default;
};

struct WifiDetails {
    // Empty when not connected, or when Windows withholds the name.
    QString ssid;
    std::optional<std::int64_t> signalPercent;
    QString radioType;
    QString channel;
    QString receiveRateMbps;
    QString transmitRateMbps;
    // What Windows answered, kept for when none of it could be read.
    QString rawText;

    bool isParsed() const { return !ssid.isEmpty() || signalPercent.has_value(); }
    bool isConnected() const { return !ssid.isEmpty(); }

    bool operator==(const WifiDetails&) const = default;
};

// One reading of the machine's adapters, IP configuration and Wi-Fi link.
struct NetworkSnapshot {
    std::vector<NetworkAdapter> adapters;
    std::vector<IpConfigEntry> ipConfig;
    std::optional<WifiDetails> wifi;
    bool hasWifiInterface = false;
    // Windows withholds the Wi-Fi details because location access is off.
    bool wlanLocationDenied = false;

    // The adapters that are not virtual, in order.
    std::vector<NetworkAdapter> physicalAdapters() const;
    // The entries of physical adapters that are up, in reply order.
    std::vector<IpConfigEntry> connectedIpConfigs() const;
    // The entry standing for the current connection: the first connected one
    // with a usable address and a gateway, else the first connected one; with
    // no adapters listed at all, the first entry.
    std::optional<IpConfigEntry> primaryIpConfig() const;
    // The first adapter, virtual or not, named like the entry's alias.
    std::optional<NetworkAdapter> adapterForIpConfig(const IpConfigEntry& entry) const;

    bool operator==(const NetworkSnapshot&) const = default;
};

// Some address that is neither empty nor link-local (169.254.*).
bool hasUsableIpv4(const IpConfigEntry& entry);
// The first of the gateways; none when that one is empty.
std::optional<QString> firstGateway(const IpConfigEntry& entry);
// 802.11 media, "Wi-Fi" in the name or "wireless" in the description, in any case.
bool isWirelessAdapter(const NetworkAdapter& adapter);

// Reads the snapshot probe's reply object leniently: missing or oddly typed
// values give empty texts, false, empty lists and no Wi-Fi details.
NetworkSnapshot parseNetworkSnapshot(const Json& reply);

} // namespace brenvik
