#include "rescue/rescue_inventory.h"
#include "system/powershell_daemon.h"
#include "system/probe_errors.h"
#include "system/system_test_support.h"
#include "testing/test_support.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <array>

namespace brenvik {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::await;

TEST(RescueInventoryReading, ListsAndCountsFollowTheirRules)
{
    struct Case {
        const char* name;
        const char* reply;
        QStringList wifiNames;
        std::optional<std::int64_t> driverCount;
        std::optional<std::int64_t> appsCount;
    };
    const Case cases[] {
        { "lists and counts", R"({"wifiNames": [" Home ", "Cafe"], "driverCount": 0, "appsCount": 41.9})",
            { u"Home"_s, u"Cafe"_s }, 0, 41 },
        { "one text", R"({"wifiNames": "Home", "driverCount": -1, "appsCount": "12"})", { u"Home"_s }, std::nullopt,
            std::nullopt },
        { "empty texts dropped, others by their text form", R"({"wifiNames": ["", "  ", null, 42, true], "driverCount": true})",
            { u"42"_s, u"true"_s }, std::nullopt, std::nullopt },
        { "only empty texts", R"({"wifiNames": ["", " "]})", {}, std::nullopt, std::nullopt },
        { "a map is no list", R"({"wifiNames": {"a": "Home"}, "appsCount": null})", {}, std::nullopt, std::nullopt },
        { "nothing", "{}", {}, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RescueInventory inventory = parseRescueInventory(Json::parse(c.reply));
        EXPECT_EQ(inventory.wifiNames, c.wifiNames);
        EXPECT_EQ(inventory.driverCount, c.driverCount);
        EXPECT_EQ(inventory.appsCount, c.appsCount);
    }
}

TEST(RescueInventoryReading, ReadsEveryField)
{
    const RescueInventory inventory = parseRescueInventory(Json::parse(R"({
        "machineName": "DESKTOP-7Q2K", "userName": "Omar", "osCaption": "Microsoft Windows 11 Pro",
        "windowsKey": "  ", "windowsKeySource": "bios", "officeVersion": "2021",
        "officeProducts": ["Office Professional Plus 2021"],
        "browsers": [{"browser": "Chrome", "profile": "Default", "sourcePath": "C:\\Users\\Omar\\Bookmarks"},
                     "not a profile", {"browser": "Edge"}]
    })"));
    EXPECT_EQ(inventory.machineName, u"DESKTOP-7Q2K"_s);
    EXPECT_EQ(inventory.userName, u"Omar"_s);
    EXPECT_EQ(inventory.osCaption, u"Microsoft Windows 11 Pro"_s);
    EXPECT_EQ(inventory.windowsKey, std::nullopt) << "a blank key is no key";
    EXPECT_EQ(inventory.windowsKeySource, u"bios"_s);
    EXPECT_EQ(inventory.officeVersion, u"2021"_s);
    EXPECT_EQ(inventory.officeProducts, QStringList { u"Office Professional Plus 2021"_s });
    const std::vector<RescueBrowserProfile> browsers {
        { u"Chrome"_s, u"Default"_s, u"C:\\Users\\Omar\\Bookmarks"_s },
        { u"Edge"_s, QString(), QString() },
    };
    EXPECT_EQ(inventory.browsers, browsers);
}

TEST(RescueInventoryRules, KeyFoundSourceAndWorthSaving)
{
    const AppLocalizations& l = lookupAppLocalizations(QLocale(u"en"_s));
    struct KeyCase {
        std::optional<QString> key;
        bool found;
    };
    const KeyCase keys[] {
        { u"VK7JG-NPHTM-C97JM-9MPGT-3V66T"_s, true },
        { u"VK7JGNPHTMC97JM9MPGT3V66T"_s, true },
        { u"VK7JG-NPHTM-C97JM-9MPGT-3V66"_s, false },
        { u"-----------------------------"_s, false },
        { std::nullopt, false },
    };
    for (const KeyCase& c : keys) {
        RescueInventory inventory;
        inventory.windowsKey = c.key;
        EXPECT_EQ(rescueWindowsKeyFound(inventory), c.found) << c.key.value_or(u"none"_s).toStdString();
    }

    for (const auto& [source, text] : std::vector<std::pair<QString, QString>> { { u"bios"_s, u"OEM BIOS key"_s },
             { u"registry"_s, u"Extracted from the registry"_s }, { u"BIOS"_s, QString() }, { u" bios"_s, QString() },
             { QString(), QString() } }) {
        RescueInventory inventory;
        inventory.windowsKeySource = source;
        EXPECT_EQ(rescueKeySourceText(inventory, l), text) << source.toStdString();
    }

    RescueInventory onlyPrograms;
    onlyPrograms.appsCount = 150;
    onlyPrograms.driverCount = 0;
    EXPECT_FALSE(rescueInventoryWorthSaving(onlyPrograms));
    const std::vector<std::pair<const char*, std::function<void(RescueInventory&)>>> worth {
        { "a network", [](RescueInventory& i) { i.wifiNames = { u"Home"_s }; } },
        { "a driver", [](RescueInventory& i) { i.driverCount = 1; } },
        { "a key", [](RescueInventory& i) { i.windowsKey = u"VK7JG-NPHTM-C97JM-9MPGT-3V66T"_s; } },
        { "Office", [](RescueInventory& i) { i.officeProducts = { u"Visio"_s }; } },
        { "a browser",
            [](RescueInventory& i) {
                i.browsers = { { u"Edge"_s, u"Default"_s, QString() } };
            } },
    };
    for (const auto& [name, change] : worth) {
        RescueInventory inventory = onlyPrograms;
        change(inventory);
        EXPECT_TRUE(rescueInventoryWorthSaving(inventory)) << name;
    }
}

std::vector<std::array<QString, 3>> tileTexts(const RescueInventory& inventory, const AppLocalizations& l)
{
    std::vector<std::array<QString, 3>> texts;
    for (const RescueInventoryTile& tile : rescueInventoryTiles(inventory, l)) {
        texts.push_back({ tile.label, tile.value, tile.note });
    }
    return texts;
}

TEST(RescueInventoryTiles, ShowCountsAndFindingsButNeverTheKey)
{
    const AppLocalizations& en = lookupAppLocalizations(QLocale(u"en"_s));
    RescueInventory full;
    full.windowsKey = u"VK7JG-NPHTM-C97JM-9MPGT-3V66T"_s;
    full.windowsKeySource = u"bios"_s;
    full.wifiNames = { u"Home"_s, u"Cafe"_s };
    full.driverCount = 0;
    full.appsCount = 118;
    full.officeProducts = { u"Word"_s, u"Excel"_s };
    full.officeVersion = u"2021"_s;
    full.browsers = { { u"Chrome"_s, u"Default"_s, {} }, { u"Chrome"_s, u"Profile 1"_s, {} }, { u"Edge"_s, u"Default"_s, {} } };
    const std::vector<std::array<QString, 3>> expected {
        { u"Wi-Fi networks"_s, u"2"_s, u"with passwords"_s },
        { u"Third-party drivers"_s, u"0"_s, QString() },
        { u"Installed programs"_s, u"118"_s, QString() },
        { u"Browser bookmarks"_s, u"3 files"_s, u"Chrome, Edge"_s },
        { u"Windows key"_s, u"Found ✓"_s, u"OEM BIOS key"_s },
        { u"Office"_s, u"Word, Excel"_s, u"2021"_s },
    };
    EXPECT_EQ(tileTexts(full, en), expected);
    const std::vector<RescueInventoryTile> tiles = rescueInventoryTiles(full, en);
    EXPECT_TRUE(tiles[0].good);
    EXPECT_TRUE(tiles[4].good);
    for (const RescueInventoryTile& tile : tiles) {
        EXPECT_FALSE((tile.value + tile.note).contains(u"3V66T"_s)) << tile.label.toStdString();
    }

    RescueInventory sparse;
    sparse.windowsKey = u"VK7JG-NPHTM"_s;
    sparse.windowsKeySource = u"BIOS"_s;
    sparse.driverCount = std::nullopt;
    sparse.browsers = { { u"Firefox"_s, u"x.default"_s, {} } };
    const std::vector<std::array<QString, 3>> sparseExpected {
        { u"Wi-Fi networks"_s, u"0"_s, u"with passwords"_s },
        { u"Third-party drivers"_s, u"-"_s, QString() },
        { u"Installed programs"_s, u"-"_s, QString() },
        { u"Browser bookmarks"_s, u"1 file"_s, u"Firefox"_s },
        { u"Windows key"_s, u"Not found"_s, QString() },
    };
    EXPECT_EQ(tileTexts(sparse, en), sparseExpected) << "no Office tile; the others keep their order";
    EXPECT_FALSE(rescueInventoryTiles(sparse, en)[0].good);

    const AppLocalizations& ar = lookupAppLocalizations(QLocale(u"ar"_s));
    const std::vector<std::array<QString, 3>> arabic = tileTexts(full, ar);
    EXPECT_EQ(arabic[3][1], u"3 ملف"_s) << "the number and the singular noun for every count";
    EXPECT_EQ(arabic[3][2], u"Chrome، Edge"_s);
    EXPECT_EQ(arabic[5][1], u"Word، Excel"_s);
    EXPECT_EQ(tileTexts(sparse, ar)[3][1], u"1 ملف"_s);
}

TEST(RescueInventoryNotifierTest, CurrentWaitsForTheReadAndRescanReadsAgain)
{
    int reads = 0;
    bool fail = false;
    RescueInventoryNotifier notifier([&]() -> QCoro::Task<RescueInventory> {
        const int read = ++reads;
        co_await QCoro::sleepFor(5ms);
        if (fail) {
            throw PowerShellException("the probe failed");
        }
        RescueInventory inventory;
        inventory.machineName = u"PC-"_s + QString::number(read);
        co_return inventory;
    });
    EXPECT_TRUE(notifier.state().isLoading());
    EXPECT_EQ(await(notifier.current()).machineName, u"PC-1"_s) << "the first read is awaited";
    EXPECT_EQ(await(notifier.current()).machineName, u"PC-1"_s);
    EXPECT_EQ(reads, 1) << "read once until a rescan";

    fail = true;
    QCoro::Task<void> rescan = notifier.rescan();
    EXPECT_TRUE(notifier.state().isLoading());
    EXPECT_THROW(await(notifier.current()), PowerShellException);
    EXPECT_TRUE(notifier.state().hasError());

    fail = false;
    await(notifier.rescan());
    EXPECT_EQ(await(notifier.current()).machineName, u"PC-3"_s);
}

class RescueInventoryProbeTest : public testing::SimulatedHostTest { };

TEST_F(RescueInventoryProbeTest, AReplyThatIsNoObjectIsAFormatError)
{
    writeProfileFile(u"scripts/probes/rescue_inventory.json"_s, R"(["DESKTOP-7Q2K"])");
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    const std::optional<std::string> message = testing::awaitFailure<FormatError>(readRescueInventory(service));
    EXPECT_EQ(message, "rescue_inventory.ps1 did not return an object");

    writeProfileFile(u"scripts/probes/rescue_inventory.json"_s, R"({"machineName": "DESKTOP-7Q2K", "appsCount": 3})");
    const RescueInventory inventory = await(readRescueInventory(service));
    EXPECT_EQ(inventory.machineName, u"DESKTOP-7Q2K"_s);
    EXPECT_EQ(inventory.appsCount, 3);
    const std::vector<Json> scripts = recordedRequests("script");
    ASSERT_FALSE(scripts.empty());
    EXPECT_NE(scripts.back().dump().find("rescue_inventory.ps1"), std::string::npos);
}

TEST_F(RescueInventoryProbeTest, TheShippedMachinesAnswerTheProbe)
{
    struct Case {
        const char* machine;
        QString key;
        QString keySource;
        qsizetype networks;
        std::optional<std::int64_t> drivers;
        std::size_t browsers;
        bool worthSaving;
    };
    const Case cases[] {
        { "healthy-laptop", u"VK7JG-NPHTM-C97JM-9MPGT-3V66T"_s, u"bios"_s, 3, 4, 2, true },
        { "worn-laptop", QString(), QString(), 3, 5, 1, true },
        { "desktop-no-battery", u"W269N-WFGWX-YVC9B-4J6C9-T83GX"_s, u"registry"_s, 0, 2, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        qputenv("BRENVIK_SIM_MACHINE", c.machine);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon, testing::binDir());
        const RescueInventory inventory = await(readRescueInventory(service));
        EXPECT_EQ(inventory.windowsKey.value_or(QString()), c.key);
        EXPECT_EQ(inventory.windowsKeySource, c.keySource);
        EXPECT_EQ(inventory.wifiNames.size(), c.networks);
        EXPECT_EQ(inventory.driverCount, c.drivers);
        EXPECT_EQ(inventory.browsers.size(), c.browsers);
        EXPECT_EQ(rescueInventoryWorthSaving(inventory), c.worthSaving);
        EXPECT_FALSE(inventory.machineName.isEmpty());
    }
}

} // namespace
} // namespace brenvik
