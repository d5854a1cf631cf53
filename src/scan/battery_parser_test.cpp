#include "scan/battery_parser.h"

#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::j;

BatteryReportEntry reportEntry(std::optional<std::int64_t> design, std::optional<std::int64_t> full,
    std::optional<std::int64_t> cycles, const QString& id = QString())
{
    BatteryReportEntry entry;
    entry.designCapacity = design;
    entry.fullChargeCapacity = full;
    entry.cycleCount = cycles;
    entry.id = id;
    return entry;
}

BatteryInfo parseBattery(const char* reply, const std::vector<BatteryReportEntry>& report = {})
{
    return parseBatteries(j(reply), std::nullopt, std::nullopt, std::nullopt, false, report);
}

TEST(BatteryVerdict, Table)
{
    struct Case {
        std::optional<double> health;
        std::optional<std::int64_t> cycles;
        BatteryVerdict verdict;
    };
    const Case cases[] = {
        { std::nullopt, 10, BatteryVerdict::unknown },
        { 95, std::nullopt, BatteryVerdict::excellent },
        { 90, 199, BatteryVerdict::excellent },
        { 90, 200, BatteryVerdict::good },
        { 99, 399, BatteryVerdict::good },
        { 99, 400, BatteryVerdict::fair },
        { 99, 699, BatteryVerdict::fair },
        { 99, 700, BatteryVerdict::weak },
        { 89.9, std::nullopt, BatteryVerdict::good },
        { 80, 399, BatteryVerdict::good },
        { 80, 400, BatteryVerdict::fair },
        { 85, 700, BatteryVerdict::weak },
        { 79.9, std::nullopt, BatteryVerdict::fair },
        { 65, 699, BatteryVerdict::fair },
        { 65, 700, BatteryVerdict::weak },
        { 70, 999, BatteryVerdict::weak },
        { 70, 1000, BatteryVerdict::replace },
        { 64.9, 0, BatteryVerdict::weak },
        { 50, std::nullopt, BatteryVerdict::weak },
        { 49.9, std::nullopt, BatteryVerdict::replace },
        { 10, 5, BatteryVerdict::replace },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.health.value_or(-1) << " % / " << c.cycles.value_or(-1) << " cycles");
        EXPECT_EQ(batteryVerdict(c.health, c.cycles), c.verdict);
    }
}

TEST(BatteryPack, HealthAndCycleRules)
{
    struct Case {
        std::optional<std::int64_t> design;
        std::optional<std::int64_t> full;
        std::optional<std::int64_t> cycles;
        std::optional<double> health;
        std::optional<std::int64_t> keptCycles;
    };
    const Case cases[] = {
        { 500, 510, 3, 100.0, 3 }, // 102 % is capped
        { 500, 525, 3, 100.0, 3 }, // 105 % is still a reading
        { 500, 530, 3, std::nullopt, 3 }, // 106 % is not
        { 500, 400, 0, 80.0, std::nullopt }, // an aged pack with 0 cycles does not count them
        { 500, 480, 0, 96.0, 0 }, // a nearly new pack may really have 0
        { std::nullopt, 400, 0, std::nullopt, 0 },
        { 0, 400, 12, std::nullopt, 12 },
        { 50000, 0, 12, std::nullopt, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.design.value_or(-1) << " / " << c.full.value_or(-1));
        const BatteryPack pack = makeBatteryPack(u"LiP"_s, c.design, c.full, u"Pack"_s, u"S1"_s, c.cycles);
        EXPECT_EQ(pack.healthPercent, c.health);
        EXPECT_EQ(pack.cycleCount, c.keptCycles);
        EXPECT_EQ(pack.manufacturer, u""_s);
    }
}

TEST(BatteryParser, NoBatteryAnywhere)
{
    const BatteryInfo none = parseBatteries(j(R"({"battStat": [], "battFull": null, "battCim": {},
        "battLive": [{"RemainingCapacity": 100}]})"),
        true, 100, std::nullopt, true, {});
    EXPECT_EQ(none, BatteryInfo {});
    EXPECT_EQ(none.batteryCount(), 0);
}

TEST(BatteryParser, SingleReportEntryFallsBackToWmi)
{
    const BatteryInfo info = parseBattery(R"({
        "battStat": [{"InstanceName": "ACPI\\PNP0C0A\\1_0", "DeviceName": "DELL 0GXCX0A", "Chemistry": "LiP",
                      "SerialNumber": "3412", "DesignedCapacity": 63000}],
        "battFull": [{"InstanceName": "ACPI\\PNP0C0A\\1_0", "FullChargedCapacity": 50400}]})",
        { reportEntry(std::nullopt, std::nullopt, 310) });
    EXPECT_TRUE(info.present);
    EXPECT_EQ(info.name, u"DELL 0GXCX0A"_s);
    EXPECT_EQ(info.serial, u"3412"_s);
    EXPECT_EQ(info.chemistry, u"LiP"_s);
    EXPECT_EQ(info.designCapacityMwh, 63000);
    EXPECT_EQ(info.fullChargeCapacityMwh, 50400);
    EXPECT_EQ(info.healthPercent, 80.0);
    EXPECT_EQ(info.cycleCount, 310);
    EXPECT_EQ(info.batteryCount(), 1);
}

TEST(BatteryParser, TwoReportEntriesNeverBorrowFromWmi)
{
    const BatteryInfo info = parseBattery(R"({"battStat": [{"DeviceName": "WMI", "DesignedCapacity": 40000}],
                                       "battFull": [{"FullChargedCapacity": 30000}]})",
        { reportEntry(40000, 38000, 50, u"Main"_s), reportEntry(std::nullopt, 20000, 9, u"Slice"_s) });
    ASSERT_EQ(info.packs.size(), 2u);
    EXPECT_EQ(info.packs[1].designCapacityMwh, std::nullopt);
    EXPECT_EQ(info.packs[1].healthPercent, std::nullopt);
    // The measured pack stands for the machine; the unmeasured one is still listed.
    EXPECT_EQ(info.name, u"Main"_s);
    EXPECT_EQ(info.healthPercent, 95.0);
    EXPECT_EQ(info.batteryCount(), 2);
}

TEST(BatteryParser, WorstMeasuredPackIsChosen)
{
    struct Case {
        const char* what;
        std::vector<BatteryReportEntry> report;
        QString chosen;
        std::optional<double> health;
    };
    const Case cases[] = {
        { "same verdict, lower health wins", { reportEntry(1000, 950, 200, u"A"_s), reportEntry(1000, 850, 100, u"B"_s) }, u"B"_s,
            85.0 },
        { "worse verdict wins over lower health", { reportEntry(1000, 700, 100, u"A"_s), reportEntry(1000, 950, 750, u"B"_s) },
            u"B"_s, 95.0 },
        { "a tie keeps the earlier pack", { reportEntry(1000, 900, 10, u"A"_s), reportEntry(1000, 900, 10, u"B"_s) }, u"A"_s,
            90.0 },
        { "an unmeasured first pack does not hide a pack that must be replaced",
            { reportEntry(std::nullopt, std::nullopt, std::nullopt, u"A"_s), reportEntry(1000, 350, 400, u"B"_s) }, u"B"_s,
            35.0 },
        { "with no measured pack the first pack stands",
            { reportEntry(std::nullopt, 10, std::nullopt, u"A"_s), reportEntry(0, 0, 3, u"B"_s) }, u"A"_s, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BatteryInfo info = parseBattery("{}", c.report);
        EXPECT_EQ(info.name, c.chosen);
        EXPECT_EQ(info.healthPercent, c.health);
    }
}

TEST(BatteryParser, WmiPacksPairByInstanceName)
{
    const BatteryInfo info = parseBattery(R"({
        "battStat": [{"InstanceName": "", "DeviceName": "First", "Chemistry": 1229803596, "DesignedCapacity": 40000},
                     {"InstanceName": " ", "DeviceName": "Second", "Chemistry": "LION", "DesignedCapacity": "50,000"},
                     {"InstanceName": "BAT1", "DeviceName": "Third", "DesignedCapacity": 30000},
                     {"InstanceName": "BAT1", "DeviceName": "Third again", "DesignedCapacity": 30000}],
        "battFull": [{"InstanceName": "", "FullChargedCapacity": 36000},
                     {"FullChargedCapacity": 45000},
                     {"InstanceName": "BAT1", "FullChargedCapacity": 0},
                     {"InstanceName": "BAT9", "FullChargedCapacity": 20000}]})");
    ASSERT_EQ(info.packs.size(), 4u);
    EXPECT_EQ(info.packs[0].chemistry, u""_s);
    EXPECT_EQ(info.packs[0].healthPercent, 90.0);
    EXPECT_EQ(info.packs[1].chemistry, u"LION"_s);
    EXPECT_EQ(info.packs[1].healthPercent, 90.0);
    EXPECT_EQ(info.packs[2].name, u"Third again"_s);
    EXPECT_EQ(info.packs[2].fullChargeCapacityMwh, std::nullopt);
    EXPECT_EQ(info.packs[3].name, u""_s);
    EXPECT_EQ(info.packs[3].designCapacityMwh, std::nullopt);
    EXPECT_EQ(info.packs[3].fullChargeCapacityMwh, 20000);
    EXPECT_EQ(info.cycleCount, std::nullopt);
}

TEST(BatteryParser, OnlyGenericBatteryEntries)
{
    const BatteryInfo info = parseBattery(R"({"battCim": [{"BatteryStatus": 2}, {"BatteryStatus": 1}]})");
    EXPECT_TRUE(info.present);
    EXPECT_EQ(info.packs, (std::vector<BatteryPack> { BatteryPack {}, BatteryPack {} }));
    EXPECT_EQ(info.healthPercent, std::nullopt);
    EXPECT_EQ(info.batteryCount(), 2);
}

TEST(BatteryParser, ChargeRuntimeAndMains)
{
    const char* wmi = R"({"battStat": [{"DesignedCapacity": 50000}], "battFull": [{"FullChargedCapacity": 40000}],
        "battLive": [{"RemainingCapacity": %REMAINING%, "DischargeRate": %RATE%, "Charging": false, "Discharging": %DIS%,
                      "PowerOnline": %ONLINE%, "Voltage": 12100}],
        "battCim": [{"EstimatedChargeRemaining": %CIMCHARGE%, "EstimatedRunTime": %RUNTIME%, "BatteryStatus": %STATUS%}]})";
    struct Case {
        const char* what;
        std::string remaining, rate, discharging, online, cimCharge, runtime, status;
        std::optional<bool> powerAc;
        std::optional<std::int64_t> powerPercent, powerSeconds;
        std::optional<double> charge;
        std::optional<std::int64_t> minutes;
        std::optional<bool> ac;
    };
    const Case cases[] = {
        { "power status rules", "300", "150", "true", "false", "57", "95", "1", true, 61, 600, 57.0, 10, true },
        { "run time from remaining and rate", "300", "150", "true", "null", "0", "95", "1", std::nullopt, std::nullopt,
            std::nullopt, 0.75, 120, false },
        { "cim run time while discharging", "300", "null", "true", "null", "0", "95", "3", std::nullopt, std::nullopt,
            std::nullopt, 0.75, 95, std::nullopt },
        { "cim run time ignored while not discharging", "300", "null", "false", "null", "0", "95", "2", std::nullopt,
            std::nullopt, std::nullopt, 0.75, std::nullopt, true },
        { "unknown cim run time is huge", "300", "null", "true", "null", "0", "71582788", "9", std::nullopt, std::nullopt,
            std::nullopt, 0.75, std::nullopt, true },
        { "charge above full is shown as full", "44000", "0", "false", "true", "0", "0", "2", std::nullopt, 40, std::nullopt,
            100.0, std::nullopt, true },
        { "nothing live falls back to the power status percent", "0", "0", "false", "\"yes\"", "0", "0", "0", std::nullopt, 40,
            std::nullopt, 40.0, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = wmi;
        const std::pair<std::string, std::string> fills[] = {
            { "%REMAINING%", c.remaining },
            { "%RATE%", c.rate },
            { "%DIS%", c.discharging },
            { "%ONLINE%", c.online },
            { "%CIMCHARGE%", c.cimCharge },
            { "%RUNTIME%", c.runtime },
            { "%STATUS%", c.status },
        };
        for (const auto& [mark, value] : fills) {
            text.replace(text.find(mark), mark.size(), value);
        }
        const BatteryInfo info = parseBatteries(Json::parse(text), c.powerAc, c.powerPercent, c.powerSeconds, true, {});
        EXPECT_EQ(info.chargePercent, c.charge);
        EXPECT_EQ(info.runtimeMinutes, c.minutes);
        EXPECT_EQ(info.acOnline, c.ac);
        EXPECT_EQ(info.voltageMv, 12100);
        EXPECT_TRUE(info.batterySaver);
    }
}

TEST(BatteryParser, SeveralBatteriesSumTheirLiveFigures)
{
    const BatteryInfo info = parseBatteries(j(R"({
        "battStat": [{"InstanceName": "A", "DesignedCapacity": 24000}, {"InstanceName": "B", "DesignedCapacity": 48000}],
        "battFull": [{"InstanceName": "A", "FullChargedCapacity": 21600}, {"InstanceName": "B", "FullChargedCapacity": 43200}],
        "battLive": [{"RemainingCapacity": 10000, "DischargeRate": 4000.4, "Voltage": 11000, "Charging": "True"},
                     {"RemainingCapacity": "20,000", "DischargeRate": 6000, "Voltage": 12000, "Discharging": 1}],
        "battCim": [{"EstimatedChargeRemaining": 77}]})"),
        std::nullopt, 62, std::nullopt, false, {});
    EXPECT_EQ(info.dischargeRateMw, 10000);
    // 30000 mWh / 10000 mW = 3 h
    EXPECT_EQ(info.runtimeMinutes, 180);
    EXPECT_EQ(info.chargePercent, 62.0);
    EXPECT_EQ(info.voltageMv, std::nullopt);
    EXPECT_TRUE(info.charging);
    EXPECT_TRUE(info.discharging);

    const BatteryInfo missingRate = parseBatteries(j(R"({"battCim": [{}],
        "battLive": [{"RemainingCapacity": 1, "DischargeRate": 5}, {"RemainingCapacity": 1}]})"),
        std::nullopt, std::nullopt, std::nullopt, false, {});
    EXPECT_EQ(missingRate.dischargeRateMw, std::nullopt);
    EXPECT_EQ(missingRate.chargePercent, std::nullopt);
}

} // namespace
} // namespace brenvik
