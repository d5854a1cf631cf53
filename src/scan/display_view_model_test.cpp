#include "scan/display_view_model.h"

#include "base/app_localizations.h"
#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::kEnglish;

GpuAdapter adapterWith(std::optional<std::int64_t> wmiBytes, std::optional<std::int64_t> registryBytes)
{
    GpuAdapter a;
    a.name = u"NVIDIA GeForce GTX 1650"_s;
    a.videoProcessor = u"GeForce GTX 1650"_s;
    a.driverVersion = u"31.0.15.3179"_s;
    a.width = 1920;
    a.height = 1080;
    a.refreshRateHz = 144;
    a.adapterRamBytes = wmiBytes;
    a.dedicatedMemoryBytes = registryBytes;
    return a;
}

TEST(DisplayDetails, GraphicsMemoryPrefersTheRegistryAndDoubtsLargeWmiFigures)
{
    struct Case {
        std::optional<std::int64_t> wmi;
        std::optional<std::int64_t> registry;
        QString value;
        QString note;
    };
    const Case cases[] = {
        {4'294'967'295, std::nullopt, u"4 GB"_s, u"May be lower than actual (WMI 4GB limit)"_s},
        {3'758'096'384, std::nullopt, u"4 GB"_s, u"May be lower than actual (WMI 4GB limit)"_s},
        {3'758'096'383, std::nullopt, u"3 GB"_s, u"From WMI"_s},
        {2'147'483'648, std::nullopt, u"2 GB"_s, u"From WMI"_s},
        {4'294'967'295, 8'589'934'592, u"8 GB"_s, u"From the registry — accurate"_s},
        {std::nullopt, 6'442'450'944, u"6 GB"_s, u"From the registry — accurate"_s},
        {std::nullopt, std::nullopt, u"Unavailable"_s, QString()},
    };
    for (const Case& c : cases) {
        const std::vector<IconTile> tiles = adapterTiles(kEnglish, adapterWith(c.wmi, c.registry));
        ASSERT_GE(tiles.size(), 2U);
        EXPECT_EQ(tiles[1].label, u"Graphics memory"_s);
        EXPECT_EQ(tiles[1].value, c.value) << c.wmi.value_or(-1);
        EXPECT_EQ(tiles[1].note, c.note) << c.wmi.value_or(-1);
    }
}

TEST(DisplayDetails, AdapterTilesAndTheCurrentMode)
{
    GpuAdapter a = adapterWith(2'147'483'648, std::nullopt);
    std::vector<IconTile> tiles = adapterTiles(kEnglish, a);
    ASSERT_EQ(tiles.size(), 4U);
    EXPECT_EQ(tiles[0].value, u"NVIDIA GeForce GTX 1650"_s);
    EXPECT_EQ(tiles[0].note, u"GeForce GTX 1650"_s);
    EXPECT_EQ(tiles[2].value, u"31.0.15.3179"_s);
    EXPECT_EQ(tiles[3].label, u"Current mode"_s);
    EXPECT_EQ(tiles[3].value, u"1920 × 1080 @ 144 Hz"_s);

    a.height = 0;
    a.refreshRateHz = 0;
    EXPECT_EQ(adapterTiles(kEnglish, a)[3].value, u"Unknown @ ?"_s);

    a.width = 0;
    a.name.clear();
    a.videoProcessor.clear();
    a.driverVersion.clear();
    tiles = adapterTiles(kEnglish, a);
    ASSERT_EQ(tiles.size(), 3U) << "no output, no current mode";
    EXPECT_EQ(tiles[0].value, u"Unknown"_s);
    EXPECT_TRUE(tiles[0].note.isEmpty());
    EXPECT_EQ(tiles[2].value, u"-"_s);
}

TEST(DisplayDetails, PanelNamesDiagonalSerialAndDate)
{
    MonitorPanel panel;
    panel.manufacturer = u"AUO"_s;
    panel.friendlyName = u"B140HAN04.0"_s;
    panel.serial = u"0x0000"_s;
    panel.yearOfManufacture = 2019;
    panel.weekOfManufacture = 23;
    panel.diagonalInches = 14.04;
    std::vector<IconTile> tiles = panelTiles(kEnglish, panel);
    ASSERT_EQ(tiles.size(), 3U);
    EXPECT_EQ(tiles[0].value, u"AUO B140HAN04.0"_s);
    EXPECT_EQ(tiles[1].value, u"14.0 in"_s);
    EXPECT_EQ(tiles[1].note, u"S/N: 0x0000"_s);
    EXPECT_EQ(tiles[2].value, u"Week 23 / 2019"_s);
    EXPECT_EQ(tiles[2].note, u"Compare it with the BIOS date — a big gap means the panel was replaced"_s);

    panel.friendlyName.clear();
    panel.diagonalInches.reset();
    panel.weekOfManufacture = 0;
    tiles = panelTiles(kEnglish, panel);
    ASSERT_EQ(tiles.size(), 2U) << "no diagonal, and the serial shows nowhere else";
    EXPECT_EQ(tiles[0].value, u"Unnamed panel (AUO)"_s);
    EXPECT_EQ(tiles[1].value, u"Unknown"_s);

    panel.manufacturer.clear();
    panel.weekOfManufacture = 10;
    panel.yearOfManufacture = 0;
    tiles = panelTiles(kEnglish, panel);
    EXPECT_EQ(tiles[0].value, u"Unnamed panel"_s);
    EXPECT_EQ(tiles[1].value, u"Unknown"_s);
}

TEST(DisplayDetails, APlaceholderSerialAndADesktopsMonitorCarryNoNote)
{
    MonitorPanel panel;
    panel.friendlyName = u"DELL P2419H"_s;
    panel.serial = u"0"_s;
    panel.diagonalInches = 23.8;
    panel.yearOfManufacture = 2020;
    panel.weekOfManufacture = 5;
    std::vector<IconTile> tiles = panelTiles(kEnglish, panel);
    EXPECT_TRUE(tiles[1].note.isEmpty()) << "\"S/N: 0\" says nothing";
    EXPECT_FALSE(tiles[2].note.isEmpty());
    tiles = panelTiles(kEnglish, panel, false);
    EXPECT_TRUE(tiles[2].note.isEmpty()) << "a desktop's monitor is no replaced laptop panel";
    DisplayInfo display;
    display.panels = {panel};
    EXPECT_TRUE(displayDetails(kEnglish, display, false).panels[0][2].note.isEmpty());
}

TEST(DisplayDetails, GroupsInSnapshotOrderAndTheNoPanelLine)
{
    DisplayInfo display;
    display.adapters = {adapterWith(1, std::nullopt), adapterWith(2, std::nullopt)};
    display.adapters[1].name = u"Second"_s;
    DisplayDetails details = displayDetails(kEnglish, display);
    ASSERT_EQ(details.adapters.size(), 2U);
    EXPECT_EQ(details.adapters[1][0].value, u"Second"_s);
    EXPECT_TRUE(details.panels.empty());
    EXPECT_EQ(details.noPanelsText, u"No internal panels detected (EDID unavailable — common with external monitors)"_s);

    display.panels = {MonitorPanel {}};
    details = displayDetails(kEnglish, display);
    EXPECT_EQ(details.panels.size(), 1U);
    EXPECT_TRUE(details.noPanelsText.isEmpty());
}

} // namespace
} // namespace brenvik
