#include "scan/display_parser.h"
#include "scan/gpu_registry_memory.h"
#include "scan/memory_parser.h"
#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::j;

TEST(EdidText, Table)
{
    const std::pair<const char*, QString> cases[] = {
        { "[68, 69, 76, 0, 65]", u"DEL"_s },
        { "[68, 10, 69, 200, 76]", u"DEL"_s },
        { "[32, 76, 71, 32, 0, 0]", u"LG"_s },
        { R"(["66", "79", "69"])", u"BOE"_s },
        { R"("DEL")", u""_s },
        { "null", u""_s },
        { "[]", u""_s },
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(edidText(j(value)), text);
    }
}

TEST(DisplayParser, PanelsAndDiagonals)
{
    const DisplayInfo info = parseDisplays(j(R"({
        "monitors": [
            {"ManufacturerName": [66, 79, 69, 0], "UserFriendlyName": [], "SerialNumberID": [48, 0],
             "YearOfManufacture": 2021, "WeekOfManufacture": 12, "Active": false},
            {"ManufacturerName": [68, 69, 76, 0], "UserFriendlyName": [68, 69, 76, 76, 32, 80, 50, 52, 49, 57, 72]}],
        "monParams": [{"MaxHorizontalImageSize": 31, "MaxVerticalImageSize": 17}]})"),
        {});
    ASSERT_EQ(info.panels.size(), 2u);
    EXPECT_EQ(info.panels[0].manufacturer, u"BOE"_s);
    EXPECT_EQ(info.panels[0].serial, u"0"_s);
    EXPECT_EQ(info.panels[0].yearOfManufacture, 2021);
    EXPECT_FALSE(info.panels[0].active);
    ASSERT_TRUE(info.panels[0].diagonalInches);
    // sqrt(31² + 17²) / 2.54 = 35.3553 / 2.54
    EXPECT_NEAR(*info.panels[0].diagonalInches, 13.919, 0.001);
    EXPECT_EQ(info.panels[1].friendlyName, u"DELL P2419H"_s);
    EXPECT_TRUE(info.panels[1].active);
    EXPECT_EQ(info.panels[1].diagonalInches, std::nullopt);
}

TEST(DisplayParser, ImageSizesWithoutIdentityAndZeroSides)
{
    const DisplayInfo info = parseDisplays(j(R"({"monParams": [
        {"MaxHorizontalImageSize": 0, "MaxVerticalImageSize": 17},
        {"MaxHorizontalImageSize": "34", "MaxVerticalImageSize": "19"}]})"),
        {});
    ASSERT_EQ(info.panels.size(), 2u);
    EXPECT_EQ(info.panels[0], MonitorPanel {});
    EXPECT_EQ(info.panels[1].friendlyName, u""_s);
    EXPECT_TRUE(info.panels[1].active);
    EXPECT_NEAR(*info.panels[1].diagonalInches, 15.334, 0.001);
}

TEST(GpuRegistryMemory, ReplyReading)
{
    EXPECT_TRUE(parseGpuRegistryMemory(j("[]")).empty());
    EXPECT_TRUE(parseGpuRegistryMemory(j("null")).empty());
    EXPECT_EQ(parseGpuRegistryMemory(j(R"({"index": 1, "name": "NVIDIA GeForce MX450", "bytes": 2147483648})")),
        (std::vector<GpuRegistryMemory> { { 1, u"NVIDIA GeForce MX450"_s, 2147483648 } }));
    EXPECT_EQ(parseGpuRegistryMemory(j(R"([
        {"index": 0, "name": "A", "bytes": 1073741824},
        {"index": "1", "name": "B", "bytes": 0},
        {"index": 2, "name": "C", "bytes": 1.5},
        "junk",
        {"index": 3, "name": "D", "bytes": "4294967296"},
        {"index": 0, "name": "A", "bytes": 536870912}])")),
        (std::vector<GpuRegistryMemory> { { 0, u"A"_s, 536870912 }, { 3, u"D"_s, 4294967296 } }));
}

TEST(DisplayParser, RegistryMemoryGoesToItsOwnAdapter)
{
    const Json reply = j(R"({"gpu": [
        {"Name": "Intel(R) Iris(R) Xe Graphics", "AdapterRAM": 1073741824, "Status": "OK",
         "DriverKey": "{4d36e968-e325-11ce-bfc1-08002be10318}\\0000", "CurrentHorizontalResolution": 1920,
         "CurrentVerticalResolution": 1080},
        {"Name": "NVIDIA GeForce MX450", "AdapterRAM": 4293918720, "Status": "OK", "DriverKey": ""},
        {"Name": "Microsoft Basic Display Adapter", "AdapterRAM": 0, "Status": "OK"}]})");

    struct Case {
        const char* what;
        std::vector<GpuRegistryMemory> registry;
        std::optional<std::int64_t> first;
        std::optional<std::int64_t> second;
        std::optional<std::int64_t> third;
    };
    const Case cases[] = {
        { "the only figure belongs to the second adapter by name, not to the first by position",
            { { 1, u"NVIDIA GeForce MX450"_s, 2147483648 } }, std::nullopt, 2147483648, std::nullopt },
        { "driver key beats name, name matching ignores case",
            { { 1, u"nvidia geforce mx450"_s, 2147483648 }, { 0, u"Some other name"_s, 134217728 } }, 134217728, 2147483648,
            std::nullopt },
        { "a figure of an adapter the probe did not list goes nowhere", { { 4, u"AMD Radeon RX 6600"_s, 8589934592 } },
            std::nullopt, std::nullopt, std::nullopt },
        { "no registry figure", {}, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayInfo info = parseDisplays(reply, c.registry);
        ASSERT_EQ(info.adapters.size(), 3u);
        EXPECT_EQ(info.adapters[0].dedicatedMemoryBytes, c.first);
        EXPECT_EQ(info.adapters[1].dedicatedMemoryBytes, c.second);
        EXPECT_EQ(info.adapters[2].dedicatedMemoryBytes, c.third);
        EXPECT_EQ(info.adapters[0].adapterRamBytes, 1073741824);
        EXPECT_EQ(info.adapters[2].adapterRamBytes, std::nullopt);
    }
}

TEST(DisplayParser, TwoIdenticalAdaptersEachTakeOneFigure)
{
    const Json reply = j(R"({"gpu": [{"Name": "NVIDIA RTX A2000"}, {"Name": "NVIDIA RTX A2000"}]})");
    const DisplayInfo info
        = parseDisplays(reply, { { 0, u"NVIDIA RTX A2000"_s, 6442450944 }, { 1, u"NVIDIA RTX A2000"_s, 6442450944 } });
    EXPECT_EQ(info.adapters[0].dedicatedMemoryBytes, 6442450944);
    EXPECT_EQ(info.adapters[1].dedicatedMemoryBytes, 6442450944);
    const DisplayInfo oneFigure = parseDisplays(reply, { { 1, u"NVIDIA RTX A2000"_s, 6442450944 } });
    EXPECT_EQ(oneFigure.adapters[1].dedicatedMemoryBytes, std::nullopt);
}

TEST(DisplayParser, PrimaryAdapterAndResolution)
{
    const DisplayInfo info = parseDisplays(j(R"({"gpu": [
        {"Name": "Idle", "Status": "ok", "CurrentHorizontalResolution": 0},
        {"Name": "Broken", "Status": "Error", "CurrentHorizontalResolution": 1920, "CurrentVerticalResolution": 1080},
        {"Name": "Working", "Status": "OK", "CurrentHorizontalResolution": "2560", "CurrentVerticalResolution": 1440,
         "CurrentRefreshRate": 165}]})"),
        {});
    ASSERT_TRUE(info.primaryAdapter());
    EXPECT_EQ(info.primaryAdapter()->name, u"Working"_s);
    EXPECT_EQ(info.primaryAdapter()->resolutionLabel(), u"2560 × 1440"_s);
    EXPECT_EQ(info.adapters[0].resolutionLabel(), std::nullopt);

    const DisplayInfo noneWorking = parseDisplays(j(R"({"gpu": [{"Name": "First", "Status": "ok"}, {"Name": "Second"}]})"), {});
    EXPECT_EQ(noneWorking.primaryAdapter()->name, u"First"_s);
    EXPECT_EQ(DisplayInfo {}.primaryAdapter(), std::nullopt);
}

TEST(MemoryParser, ModulesSlotsAndChannels)
{
    const MemoryInfo info = parseMemory(j(R"({
        "ram": [{"DeviceLocator": "DIMM A", "Capacity": 8589934592, "Speed": 3200, "ConfiguredClockSpeed": 2933,
                 "Manufacturer": "Samsung", "PartNumber": "M471A1K43DB1-CWE    ", "SerialNumber": "3A1B2C3D",
                 "SMBIOSMemoryType": 26, "FormFactor": 12},
                {"DeviceLocator": "DIMM B", "Capacity": "8589934592"}],
        "ramArray": {"MemoryDevices": 2, "MaxCapacityEx": 33554432}})"));
    ASSERT_EQ(info.modules.size(), 2u);
    EXPECT_EQ(info.modules[0].partNumber, u"M471A1K43DB1-CWE"_s);
    EXPECT_EQ(info.modules[0].configuredMhz, 2933);
    EXPECT_EQ(info.modules[0].smbiosMemoryType, 26);
    EXPECT_EQ(info.slotCount, 2);
    EXPECT_EQ(info.maxCapacityBytes, 34359738368);
    EXPECT_EQ(info.totalBytes(), 17179869184);
    EXPECT_TRUE(info.dualChannel());

    EXPECT_FALSE(parseMemory(j(R"({"ram": [{"Capacity": 8589934592}, {"Capacity": 4294967296}]})")).dualChannel());
    EXPECT_FALSE(parseMemory(j(R"({"ram": {"Capacity": 8589934592}})")).dualChannel());
    const MemoryInfo empty = parseMemory(j(R"({"ram": null, "ramArray": [1]})"));
    EXPECT_EQ(empty.totalBytes(), 0);
    EXPECT_EQ(empty.slotCount, 0);
    EXPECT_FALSE(empty.dualChannel());
}

TEST(MemoryParser, AbsurdFiguresDoNotWrapRound)
{
    const MemoryInfo info = parseMemory(j(R"({"ram": [{"Capacity": 9223372036854775807}, {"Capacity": 9223372036854775807}],
        "ramArray": {"MaxCapacityEx": 18446744073709551615}})"));
    EXPECT_EQ(info.totalBytes(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(info.maxCapacityBytes, std::numeric_limits<std::int64_t>::max());
}

} // namespace
} // namespace brenvik
