#include "scan/battery_view_model.h"

#include "base/app_localizations.h"
#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::kEnglish;
using testing::kArabic;

BatteryInfo laptopBattery()
{
    BatteryInfo b;
    b.present = true;
    b.name = u"5B10W13930"_s;
    b.manufacturer = u"SMP"_s;
    b.chemistry = u"LiP"_s;
    b.serial = u"1234"_s;
    b.designCapacityMwh = 57000;
    b.fullChargeCapacityMwh = 51280;
    b.cycleCount = 143;
    b.voltageMv = 12345;
    b.chargePercent = 64.6;
    b.healthPercent = 89.96;
    b.acOnline = false;
    b.dischargeRateMw = 8450;
    b.runtimeMinutes = 123;
    return b;
}

QStringList labelsOf(const std::vector<IconTile>& tiles)
{
    QStringList labels;
    for (const IconTile& tile : tiles) {
        labels << tile.label;
    }
    return labels;
}

TEST(BatteryDetails, NoneWithoutABattery)
{
    EXPECT_EQ(batteryDetails(kEnglish, BatteryInfo {}), std::nullopt);
}

TEST(BatteryDetails, FiguresOfALaptopOnBattery)
{
    const auto details = batteryDetails(kEnglish, laptopBattery());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->verdictLabel, u"Good"_s);
    EXPECT_EQ(details->verdictColor, QColor(0x16, 0xA3, 0x4A));
    ASSERT_EQ(details->figures.size(), 4U);
    EXPECT_EQ(details->figures[0].value, u"90.0%"_s);
    EXPECT_EQ(details->figures[0].note, u"Good condition"_s) << "the note judges the exact 89.96";
    EXPECT_EQ(details->figures[0].accent, QColor(0x16, 0xA3, 0x4A));
    EXPECT_EQ(details->figures[1].value, u"65%"_s);
    EXPECT_EQ(details->figures[1].note, u"On battery"_s);
    EXPECT_EQ(details->figures[2].value, u"143"_s);
    EXPECT_TRUE(details->figures[2].note.isEmpty());
    EXPECT_EQ(details->figures[3].label, u"Time remaining"_s);
    EXPECT_EQ(details->figures[3].value, u"2h 3m"_s);

    EXPECT_EQ(labelsOf(details->capacities), (QStringList {u"Design capacity"_s, u"Current capacity (full charge)"_s,
                                                           u"Current voltage"_s, u"Current discharge rate"_s}));
    EXPECT_EQ(details->capacities[0].value, u"57000 mWh"_s);
    EXPECT_EQ(details->capacities[1].value, u"51280 mWh"_s);
    EXPECT_EQ(details->capacities[2].value, u"12.35 V"_s);
    EXPECT_EQ(details->capacities[3].value, u"8450 mW"_s);

    const std::vector<BatteryChip> chips {{u"5B10W13930"_s, false}, {u"Cells: SMP"_s, false}, {u"Li-polymer"_s, false}, {u"1234"_s, true}};
    EXPECT_EQ(details->chips, chips);
    EXPECT_TRUE(details->packCountMessage.isEmpty());
    EXPECT_TRUE(details->packs.empty());

    const auto arabic = batteryDetails(kArabic, laptopBattery());
    EXPECT_EQ(arabic->figures[3].value, u"2 س 3 د"_s);
    EXPECT_EQ(arabic->capacities[0].value, u"57000 م.و.س"_s);
    EXPECT_EQ(arabic->chips[1].text, u"الخلايا: SMP"_s);
}

TEST(BatteryDetails, UnknownFiguresAndTilesLeftOut)
{
    BatteryInfo b;
    b.present = true;
    b.dischargeRateMw = 0;
    b.runtimeMinutes = 0;
    b.batterySaver = true;
    b.packs = {BatteryPack {}};
    const auto details = batteryDetails(kEnglish, b);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->verdictLabel, u"Unavailable"_s);
    EXPECT_EQ(details->verdictColor, QColor(0x64, 0x74, 0x8B));
    EXPECT_EQ(details->figures[0].value, u"Unavailable"_s);
    EXPECT_EQ(details->figures[0].accent, std::nullopt);
    EXPECT_EQ(details->figures[0].note, u"The manufacturer does not provide reliability capacities"_s);
    EXPECT_EQ(details->figures[1].value, u"-"_s);
    EXPECT_EQ(details->figures[1].note, u"Unknown"_s);
    EXPECT_EQ(details->figures[2].value, u"Unavailable"_s);
    EXPECT_EQ(details->figures[2].note, u"Not reported by the manufacturer"_s);
    EXPECT_EQ(details->figures[3].value, u"0s"_s);
    EXPECT_TRUE(details->capacities.empty()) << "a discharge rate of 0 mW is not shown";
    EXPECT_EQ(details->chips, (std::vector<BatteryChip> {{u"Battery saver on"_s, false}}));
    EXPECT_TRUE(details->packs.empty()) << "one pack is not a multi-battery machine";

    b.runtimeMinutes.reset();
    EXPECT_EQ(batteryDetails(kEnglish, b)->figures[3].value, u"-"_s);
}

TEST(BatteryDetails, HealthNotesAndVerdictColours)
{
    const std::pair<std::optional<double>, QString> notes[] = {
        {std::nullopt, u"The manufacturer does not provide reliability capacities"_s},
        {100.0, u"Excellent performance"_s}, {90.0, u"Excellent performance"_s}, {89.96, u"Good condition"_s},
        {80.0, u"Good condition"_s}, {79.99, u"Starting to lose capacity"_s}, {65.0, u"Starting to lose capacity"_s},
        {64.9, u"Replace soon"_s}, {50.0, u"Replace soon"_s}, {49.9, u"Replacement required"_s}, {0.0, u"Replacement required"_s},
    };
    for (const auto& [health, note] : notes) {
        EXPECT_EQ(batteryHealthNote(kEnglish, health), note) << health.value_or(-1);
    }
    const std::pair<BatteryVerdict, QColor> colours[] = {
        {BatteryVerdict::excellent, QColor(0x16, 0xA3, 0x4A)}, {BatteryVerdict::good, QColor(0x16, 0xA3, 0x4A)},
        {BatteryVerdict::fair, QColor(0xF5, 0x9E, 0x0B)}, {BatteryVerdict::weak, QColor(0xDC, 0x26, 0x26)},
        {BatteryVerdict::replace, QColor(0xDC, 0x26, 0x26)}, {BatteryVerdict::absent, QColor(0x64, 0x74, 0x8B)},
        {BatteryVerdict::unknown, QColor(0x64, 0x74, 0x8B)},
    };
    for (const auto& [verdict, colour] : colours) {
        EXPECT_EQ(batteryVerdictColor(verdict), colour);
    }
}

TEST(BatteryDetails, ChemistryCodesReadAsNames)
{
    const std::pair<QString, QString> cases[] = {
        {u"LIon"_s, u"Li-ion"_s}, {u"LION"_s, u"Li-ion"_s}, {u"LiP"_s, u"Li-polymer"_s}, {u"PbAc"_s, u"Lead-acid"_s},
        {u"NiMH"_s, u"NiMH"_s}, {u"Li-polymer"_s, u"Li-polymer"_s}, {u"XYZ"_s, u"XYZ"_s},
    };
    for (const auto& [reported, shown] : cases) {
        EXPECT_EQ(batteryChemistryLabel(reported), shown) << reported.toStdString();
    }
}

TEST(BatteryDetails, OneCardPerPackWhenThereAreSeveral)
{
    BatteryInfo b = laptopBattery();
    BatteryPack first;
    first.name = u"Front pack"_s;
    first.healthPercent = 96.0;
    first.cycleCount = 40;
    first.designCapacityMwh = 24000;
    first.fullChargeCapacityMwh = 23040;
    first.serial = u"F-77"_s;
    BatteryPack second;
    second.healthPercent = 61.5;
    b.packs = {first, second};
    const auto details = batteryDetails(kEnglish, b);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->packCountMessage, u"2 batteries in this device"_s);
    ASSERT_EQ(details->packs.size(), 2U);

    const BatteryPackCard& front = details->packs[0];
    EXPECT_EQ(front.title, u"Front pack"_s);
    EXPECT_EQ(front.verdictLabel, u"Excellent"_s);
    EXPECT_EQ(labelsOf(front.tiles), (QStringList {u"Battery health"_s, u"Cycle count"_s, u"Current capacity (full charge)"_s,
                                                   u"Design capacity"_s}));
    EXPECT_EQ(front.tiles[0].value, u"96.0%"_s);
    EXPECT_TRUE(front.tiles[0].note.isEmpty());
    EXPECT_EQ(front.tiles[2].value, u"23040 mWh"_s);
    EXPECT_EQ(front.serial, u"F-77"_s);

    const BatteryPackCard& rear = details->packs[1];
    EXPECT_EQ(rear.title, u"Battery 2"_s);
    EXPECT_EQ(rear.verdictLabel, u"Weak — replacement recommended"_s);
    EXPECT_EQ(rear.verdictColor, QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(labelsOf(rear.tiles), (QStringList {u"Battery health"_s, u"Cycle count"_s}));
    EXPECT_EQ(rear.tiles[1].note, u"Not reported by the manufacturer"_s);
    EXPECT_TRUE(rear.tiles[0].note.isEmpty());
    EXPECT_TRUE(rear.serial.isEmpty());
    EXPECT_EQ(batteryDetails(kArabic, b)->packs[1].title, u"البطارية 2"_s);

    // A pack that could not be measured reports 0 cycles: no reading either.
    b.packs[1].healthPercent.reset();
    b.packs[1].cycleCount = 0;
    const BatteryPackCard unmeasured = batteryDetails(kEnglish, b)->packs[1];
    EXPECT_EQ(unmeasured.tiles[0].value, u"Unavailable"_s);
    EXPECT_EQ(unmeasured.tiles[1].value, u"Unavailable"_s);
    b.packs[0].cycleCount = 0;
    EXPECT_EQ(batteryDetails(kEnglish, b)->packs[0].tiles[1].value, u"0"_s) << "a measured pack's 0 is a reading";
}

} // namespace
} // namespace brenvik
