#include "network/network_snapshot.h"
#include "network/network_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::adapterNamed;

NetworkSnapshot parsedSnapshot(const char* reply)
{
    return parseNetworkSnapshot(Json::parse(reply));
}

IpConfigEntry entry(const char* alias, const char* ipv4, const char* gateway = "")
{
    return IpConfigEntry { QString::fromUtf8(alias), QString::fromUtf8(ipv4), QString::fromUtf8(gateway), {} };
}

TEST(NetworkSnapshot, ReadsTheProbeReplyFieldByField)
{
    const NetworkSnapshot snapshot = parsedSnapshot(R"json({
        "adapters": [
            {"Name": " Wi-Fi ", "InterfaceDescription": "Intel(R) Wi-Fi 6 AX201 160MHz", "Status": "Up",
             "MacAddress": "3C-21-9C-0E-42-8D", "LinkSpeed": "866.7 Mbps", "MediaType": "Native 802.11", "Virtual": false},
            {"Name": "vEthernet (Default Switch)", "Status": "Up", "Virtual": true},
            "not an adapter"
        ],
        "ipConfig": [{"InterfaceAlias": "Wi-Fi", "IPv4Address": "192.168.1.34", "Gateway": "192.168.1.1", "DnsServers": "192.168.1.1,8.8.8.8"}],
        "wifi": {"ssid": "Omar-Home", "signalPercent": 92, "radioType": "802.11ax", "channel": 36,
                 "receiveRateMbps": "866.7", "transmitRateMbps": "866.7", "rawText": ""},
        "hasWifiInterface": true,
        "wlanLocationDenied": false
    })json");
    ASSERT_EQ(snapshot.adapters.size(), 2u) << "items that are not objects are dropped";
    const NetworkAdapter wifi { QStringLiteral("Wi-Fi"), QStringLiteral("Intel(R) Wi-Fi 6 AX201 160MHz"), AdapterStatus::up,
        QStringLiteral("3C-21-9C-0E-42-8D"), QStringLiteral("866.7 Mbps"), QStringLiteral("Native 802.11"), false };
    EXPECT_EQ(snapshot.adapters[0], wifi);
    EXPECT_TRUE(snapshot.adapters[1].isVirtual);
    EXPECT_EQ(snapshot.adapters[1].description, QString()) << "a missing text is empty";
    ASSERT_EQ(snapshot.ipConfig.size(), 1u);
    EXPECT_EQ(snapshot.ipConfig[0],
        (IpConfigEntry { QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.34"), QStringLiteral("192.168.1.1"),
            QStringLiteral("192.168.1.1,8.8.8.8") }));
    ASSERT_TRUE(snapshot.wifi.has_value());
    EXPECT_EQ(snapshot.wifi->ssid, QStringLiteral("Omar-Home"));
    EXPECT_EQ(snapshot.wifi->signalPercent, 92);
    EXPECT_EQ(snapshot.wifi->channel, QStringLiteral("36")) << "a number where a text belongs reads as its text";
    EXPECT_TRUE(snapshot.wifi->isParsed());
    EXPECT_TRUE(snapshot.wifi->isConnected());
    EXPECT_TRUE(snapshot.hasWifiInterface);
    EXPECT_FALSE(snapshot.wlanLocationDenied);
}

TEST(NetworkSnapshot, AdapterStatusIsTheWholeTextInAnyCase)
{
    const std::pair<const char*, AdapterStatus> cases[] = {
        { "Up", AdapterStatus::up },
        { "UP", AdapterStatus::up },
        { " up ", AdapterStatus::up },
        { "Disconnected", AdapterStatus::disconnected },
        { "DISABLED", AdapterStatus::disabled },
        { "Not Present", AdapterStatus::unknown },
        { "Upgrading", AdapterStatus::unknown },
        { "", AdapterStatus::unknown },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(adapterStatusFromText(QString::fromUtf8(text)), expected) << '"' << text << '"';
    }
    EXPECT_EQ(parsedSnapshot(R"({"adapters": [{"Status": " UP "}]})").adapters.at(0).status, AdapterStatus::up);
    EXPECT_EQ(parsedSnapshot(R"({"adapters": [{"Status": 1}]})").adapters.at(0).status, AdapterStatus::unknown);
}

TEST(NetworkSnapshot, OddlyShapedRepliesReadLeniently)
{
    EXPECT_EQ(parsedSnapshot(R"({"adapters": {"Name": "Ethernet", "Status": "Up"}})").adapters.size(), 1u)
        << "one object where a list belongs is a list of one";
    EXPECT_TRUE(parsedSnapshot(R"({"adapters": 3})").adapters.empty());
    EXPECT_TRUE(parsedSnapshot(R"({"adapters": {}})").adapters.empty());
    EXPECT_EQ(parsedSnapshot(R"({"ipConfig": {"InterfaceAlias": "Ethernet"}})").ipConfig.size(), 1u);

    const NetworkSnapshot empty = parsedSnapshot("{}");
    EXPECT_EQ(empty, NetworkSnapshot {}) << "everything missing gives the neutral snapshot";
    EXPECT_EQ(parsedSnapshot(R"({"wifi": {}})").wifi, std::nullopt);
    EXPECT_EQ(parsedSnapshot(R"({"wifi": "Wi-Fi"})").wifi, std::nullopt);
    EXPECT_EQ(parsedSnapshot(R"({"wifi": [{"ssid": "x"}]})").wifi, std::nullopt) << "only an object holds Wi-Fi details";
}

TEST(NetworkSnapshot, SignalZeroOrMissingIsNoSignal)
{
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        { R"({"wifi": {"ssid": "Home", "signalPercent": 0}})", std::nullopt },
        { R"({"wifi": {"ssid": "Home", "signalPercent": "0"}})", std::nullopt },
        { R"({"wifi": {"ssid": "Home"}})", std::nullopt },
        { R"({"wifi": {"ssid": "Home", "signalPercent": 72.9}})", 72 },
        { R"({"wifi": {"ssid": "Home", "signalPercent": "64"}})", 64 },
        { R"({"wifi": {"ssid": "Home", "signalPercent": "strong"}})", std::nullopt },
    };
    for (const auto& [reply, expected] : cases) {
        const NetworkSnapshot snapshot = parsedSnapshot(reply);
        ASSERT_TRUE(snapshot.wifi.has_value()) << reply;
        EXPECT_EQ(snapshot.wifi->signalPercent, expected) << reply;
    }
    const WifiDetails unread = *parsedSnapshot(R"({"wifi": {"rawText": "Der Dienst ist nicht aktiv."}})").wifi;
    EXPECT_FALSE(unread.isParsed());
    EXPECT_FALSE(unread.isConnected());
    const WifiDetails signalOnly = *parsedSnapshot(R"({"wifi": {"ssid": "", "signalPercent": 35}})").wifi;
    EXPECT_TRUE(signalOnly.isParsed()) << "a signal without a name is still read";
    EXPECT_FALSE(signalOnly.isConnected());
}

TEST(NetworkSnapshot, FlagsReadAsTheLenientBooleans)
{
    const std::pair<const char*, bool> cases[] = {
        { "true", true },
        { R"("true")", true },
        { R"("True")", true },
        { R"("1")", true },
        { "1", true },
        { R"("yes")", false },
        { "false", false },
        { "0", false },
        { "null", false },
    };
    for (const auto& [value, expected] : cases) {
        const std::string reply = std::string(R"({"hasWifiInterface": )") + value + R"(, "wlanLocationDenied": )" + value + "}";
        const NetworkSnapshot snapshot = parseNetworkSnapshot(Json::parse(reply));
        EXPECT_EQ(snapshot.hasWifiInterface, expected) << value;
        EXPECT_EQ(snapshot.wlanLocationDenied, expected) << value;
    }
}

TEST(NetworkSnapshot, UsableAddressesAndFirstGateways)
{
    const std::pair<const char*, bool> addresses[] = {
        { "192.168.1.34", true },
        { "169.254.12.7", false },
        { "169.254.12.7, 192.168.1.34", true },
        { "169.254.12.7,", false },
        { " , ", false },
        { "", false },
        { "10.169.254.1", true },
    };
    for (const auto& [ipv4, usable] : addresses) {
        EXPECT_EQ(hasUsableIpv4(entry("Wi-Fi", ipv4)), usable) << ipv4;
    }

    const std::pair<const char*, std::optional<QString>> gateways[] = {
        { "192.168.1.1", QStringLiteral("192.168.1.1") },
        { " 192.168.1.1 ,10.0.0.1", QStringLiteral("192.168.1.1") },
        { ",192.168.1.1", std::nullopt },
        { "", std::nullopt },
        { "  ", std::nullopt },
    };
    for (const auto& [gateway, first] : gateways) {
        EXPECT_EQ(firstGateway(entry("Wi-Fi", "192.168.1.34", gateway)), first) << gateway;
    }
}

TEST(NetworkSnapshot, ConnectedConfigurationsBelongToPhysicalAdaptersThatAreUp)
{
    NetworkSnapshot snapshot;
    snapshot.adapters = { adapterNamed("Wi-Fi", AdapterStatus::up), adapterNamed("Ethernet", AdapterStatus::disconnected),
        adapterNamed("vEthernet (Default Switch)", AdapterStatus::up, true), adapterNamed("ETHERNET 2", AdapterStatus::up) };
    snapshot.ipConfig = { entry("vEthernet (Default Switch)", "172.27.112.1"), entry("Ethernet", "169.254.3.3"),
        entry("ethernet 2", "192.168.10.50"), entry("wi-fi", "192.168.1.34", "192.168.1.1") };

    EXPECT_EQ(snapshot.physicalAdapters().size(), 3u);
    const std::vector<IpConfigEntry> connected = snapshot.connectedIpConfigs();
    ASSERT_EQ(connected.size(), 2u);
    EXPECT_EQ(connected[0].interfaceAlias, QStringLiteral("ethernet 2")) << "names compare without regard to case";
    EXPECT_EQ(connected[1].interfaceAlias, QStringLiteral("wi-fi"));
    // The first connected entry has no gateway; the one with address and gateway stands for the connection.
    EXPECT_EQ(snapshot.primaryIpConfig()->interfaceAlias, QStringLiteral("wi-fi"));

    ASSERT_TRUE(snapshot.adapterForIpConfig(entry("VETHERNET (DEFAULT SWITCH)", "")).has_value());
    EXPECT_TRUE(snapshot.adapterForIpConfig(entry("VETHERNET (DEFAULT SWITCH)", ""))->isVirtual) << "virtual adapters match too";
    EXPECT_FALSE(snapshot.adapterForIpConfig(entry("Bluetooth Network Connection", "")).has_value());
}

TEST(NetworkSnapshot, PrimaryConfiguration)
{
    struct Case {
        const char* name;
        std::vector<NetworkAdapter> adapters;
        std::vector<IpConfigEntry> ipConfig;
        std::optional<QString> primary;
    };
    const Case cases[] = {
        { "a connected entry with an address and a gateway wins",
            { adapterNamed("Ethernet", AdapterStatus::up), adapterNamed("Wi-Fi", AdapterStatus::up) },
            { entry("Ethernet", "169.254.9.9", "192.168.1.1"), entry("Wi-Fi", "192.168.1.34", "192.168.1.1") },
            QStringLiteral("Wi-Fi") },
        { "else the first connected entry", { adapterNamed("Ethernet", AdapterStatus::up) }, { entry("Ethernet", "169.254.9.9") },
            QStringLiteral("Ethernet") },
        { "adapters listed but none of the physical ones up: none",
            { adapterNamed("Ethernet", AdapterStatus::disconnected), adapterNamed("vEthernet", AdapterStatus::up, true) },
            { entry("vEthernet", "172.27.112.1", "172.27.112.1") }, std::nullopt },
        { "no adapters listed at all: the first entry", {}, { entry("Ethernet", "192.168.10.50"), entry("Wi-Fi", "10.0.0.2") },
            QStringLiteral("Ethernet") },
        { "nothing at all", {}, {}, std::nullopt },
    };
    for (const Case& c : cases) {
        NetworkSnapshot snapshot;
        snapshot.adapters = c.adapters;
        snapshot.ipConfig = c.ipConfig;
        const std::optional<IpConfigEntry> primary = snapshot.primaryIpConfig();
        EXPECT_EQ(primary ? std::optional<QString>(primary->interfaceAlias) : std::nullopt, c.primary) << c.name;
    }
}

TEST(NetworkSnapshot, WirelessByMediaTypeNameOrDescriptionInAnyCase)
{
    struct Case {
        const char* name;
        const char* description;
        const char* mediaType;
        bool wireless;
    };
    const Case cases[] = {
        { "WLAN", "Qualcomm QCA9377", "Native 802.11", true },
        { "WLAN", "Qualcomm QCA9377", "NATIVE 802.11", true },
        { "WI-FI 2", "Realtek 8821CE", "802.3", true },
        { "wi-fi", "", "", true },
        { "WLAN", "Intel(R) WIRELESS-AC 9560", "", true },
        { "Ethernet", "Intel(R) Ethernet Connection I219-LM", "802.3", false },
        { "WiFi", "Realtek PCIe GbE", "802.3", false },
    };
    for (const Case& c : cases) {
        NetworkAdapter a;
        a.name = QString::fromUtf8(c.name);
        a.description = QString::fromUtf8(c.description);
        a.mediaType = QString::fromUtf8(c.mediaType);
        EXPECT_EQ(isWirelessAdapter(a), c.wireless) << c.name << " / " << c.description << " / " << c.mediaType;
    }
}

} // namespace
} // namespace brenvik
