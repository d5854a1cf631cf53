#include "scan/scan_summary.h"
#include "scan/scan_test_support.h"
#include "scan/snapshot_builder.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::FixtureMachine;
using testing::loadFixtureMachine;

std::string summaryText(const FixtureMachine& machine)
{
    return summaryToJson(buildScanSummary(buildDeviceSnapshot(machine.readings), machine.tally)).dump();
}

// Each golden score worked by hand: battery (health rounded, less the cycle
// penalty) at weight 0.25, storage 0.3, memory 0.15, display 0.15, hands-on
// share 0.15; the weighted sum over the weights present, rounded half away.
struct GoldenScore {
    QString machine;
    std::int64_t score;
    QString grade;
};
const GoldenScore kGoldenScores[] = {
    // battery 93.75 -> 94 (87 cycles); storage 100; memory 100 (two modules); display 100:
    // (23.5 + 30 + 15 + 15) / 0.85 = 98.2 -> 98, A+.
    { u"healthy_laptop"_s, 98, u"A+"_s },
    // battery 37.5 -> 38, 742 cycles -8 = 30; storage 100 - 60 failing - 8 over 20000 hours - 15 SMART warning
    // - 8 volume C 94 % full = 9; memory 95 (one module) - 15 (93 % load) = 80; display 100; hands-on 5 of 7 = 71:
    // (7.5 + 2.7 + 12 + 15 + 10.65) / 1.0 = 47.85 -> 48; failing disk and CPU spoof make it F.
    { u"worn_laptop"_s, 48, u"F"_s },
    // no battery; storage 100 - 8 (hard disk over 20000 hours) - 8 (volume D 94 % full; the full USB stick
    // does not count) = 84; memory 100; display 100: (25.2 + 15 + 15) / 0.6 = 92, A.
    { u"desktop"_s, 92, u"A"_s },
    // battery 31.25 -> 31, 1104 cycles -15 = 16; storage 100; memory 95 (one module); display 100:
    // (4 + 30 + 14.25 + 15) / 0.85 = 74.4 -> 74, B, held at C by the weak battery.
    { u"dual_battery_laptop"_s, 74, u"C"_s },
};

TEST(ScanGolden, SummariesMatchByteForByte)
{
    for (const GoldenScore& golden : kGoldenScores) {
        SCOPED_TRACE(golden.machine.toStdString());
        const FixtureMachine machine = loadFixtureMachine(golden.machine);
        const ScanSummary summary = buildScanSummary(buildDeviceSnapshot(machine.readings), machine.tally);
        EXPECT_EQ(summary.score, golden.score);
        EXPECT_EQ(summary.gradeLabel, golden.grade);
        EXPECT_EQ(summaryText(machine), testing::goldenSummary(golden.machine));
    }
}

TEST(ScanGolden, NotesOfEachMachine)
{
    const DeviceSnapshot healthy = buildDeviceSnapshot(loadFixtureMachine(u"healthy_laptop"_s).readings);
    EXPECT_TRUE(healthy.warnings.empty());
    EXPECT_EQ(healthy.cpu.identityMatches, true);
    EXPECT_FALSE(healthy.cpu.isVirtualMachine);
    EXPECT_EQ(healthy.system.bootTimeMs, 17840);

    const DeviceSnapshot worn = buildDeviceSnapshot(loadFixtureMachine(u"worn_laptop"_s).readings);
    EXPECT_EQ(worn.warnings,
        (std::vector<ScanWarning> { { ScanWarningKind::cpuIdentityMismatch, u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s,
            u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s } }));
    EXPECT_EQ(worn.battery.runtimeMinutes, 69);
    EXPECT_EQ(worn.battery.acOnline, false);

    const DeviceSnapshot desktop = buildDeviceSnapshot(loadFixtureMachine(u"desktop"_s).readings);
    EXPECT_TRUE(desktop.warnings.empty());
    EXPECT_FALSE(desktop.battery.present);
    EXPECT_EQ(desktop.system.bootTimeMs, std::nullopt);
    ASSERT_EQ(desktop.display.adapters.size(), 2u);
    EXPECT_EQ(desktop.display.adapters[0].dedicatedMemoryBytes, 134217728);
    EXPECT_EQ(desktop.display.adapters[1].dedicatedMemoryBytes, 4294967296);
    ASSERT_EQ(desktop.storage.disks.size(), 3u);
    EXPECT_EQ(desktop.storage.disks[2].spindleRpm, std::nullopt);
    EXPECT_EQ(desktop.storage.volumes[2].diskNumber, u"2"_s);

    const DeviceSnapshot dual = buildDeviceSnapshot(loadFixtureMachine(u"dual_battery_laptop"_s).readings);
    EXPECT_TRUE(dual.warnings.empty());
    EXPECT_EQ(dual.battery.name, u"01AV424"_s);
    EXPECT_EQ(dual.battery.packs.size(), 2u);
    EXPECT_EQ(dual.battery.chargePercent, 45.0);
    EXPECT_EQ(dual.battery.voltageMv, std::nullopt);
}

TEST(ScanGolden, MissingSourcesGiveNotesNotFailures)
{
    RawScanReadings readings;
    DeviceSnapshot bare = buildDeviceSnapshot(readings);
    EXPECT_EQ(bare.warnings,
        (std::vector<ScanWarning> { { ScanWarningKind::disksUnreadable, {}, {} }, { ScanWarningKind::noEdid, {}, {} },
            { ScanWarningKind::smartUnavailable, {}, {} }, { ScanWarningKind::reliabilityNeedsAdmin, {}, {} } }));
    EXPECT_EQ(summaryToJson(buildScanSummary(bare, {})).dump(),
        R"({"manufacturer":"","model":"","osCaption":"","cpuName":"","ramTotalBytes":0,"ramDualChannel":false,)"
        R"("batteryPresent":false,"batteryHealthPercent":null,"batteryCycleCount":null,"disks":[],"primaryGpuName":"",)"
        R"("resolution":null,"refreshRateHz":null,"gpuStressVerdict":null,"gpuStressMaxTempC":null,)"
        R"("gpuStressMaxUtilization":null,"peripheralsPassed":null,"peripheralsFailed":null,)"
        R"("parts":{"disks":[],"memory":[]},"score":null,"gradeLabel":"","criticalIssues":[]})");

    // A laptop whose battery report could not be read, scanned with administrator rights.
    FixtureMachine worn = loadFixtureMachine(u"worn_laptop"_s);
    worn.readings.batteryReport = parseBatteryReport(u"<BatteryReport><Batteries>"_s);
    worn.readings.elevated = false;
    worn.readings.reply["reliab"] = Json::array();
    worn.readings.reply["smartData"] = nullptr;
    const DeviceSnapshot degraded = buildDeviceSnapshot(worn.readings);
    std::vector<ScanWarningKind> kinds;
    for (const ScanWarning& warning : degraded.warnings) {
        kinds.push_back(warning.kind);
    }
    EXPECT_EQ(kinds,
        (std::vector<ScanWarningKind> { ScanWarningKind::cpuIdentityMismatch, ScanWarningKind::smartUnavailable,
            ScanWarningKind::reliabilityNeedsAdmin, ScanWarningKind::powercfgUnavailable }));
    // Without the report the figures come from WMI, and the cycle count is missing.
    EXPECT_EQ(degraded.battery.healthPercent, 37.5);
    EXPECT_EQ(degraded.battery.cycleCount, std::nullopt);
}

TEST(ScanGolden, OddValuesInEverySectionNeverThrow)
{
    const Json odd[] = { Json("x"), Json(""), Json(-1), Json(1.5), Json(true), Json(nullptr), Json::array(), Json::object(),
        Json::parse(R"(["a", 1, null])"), Json::parse(R"({"a": "b"})"), Json(18446744073709551615ull) };
    const FixtureMachine machine = loadFixtureMachine(u"desktop"_s);
    const Json& reply = machine.readings.reply;
    for (const auto& [key, value] : reply.items()) {
        for (const Json& replacement : odd) {
            SCOPED_TRACE(key + " = " + replacement.dump());
            RawScanReadings readings = machine.readings;
            readings.reply[key] = replacement;
            EXPECT_NO_THROW(summaryToJson(buildScanSummary(buildDeviceSnapshot(readings), machine.tally)).dump());
            // The same value in place of every property of the section's entries.
            if (value.is_array() || value.is_object()) {
                Json section = value.is_array() ? value : Json::array({ value });
                for (Json& entry : section) {
                    if (entry.is_object()) {
                        for (auto& property : entry) {
                            property = replacement;
                        }
                    }
                }
                readings.reply[key] = section;
                EXPECT_NO_THROW(summaryToJson(buildScanSummary(buildDeviceSnapshot(readings), machine.tally)).dump());
            }
        }
    }
}

} // namespace
} // namespace brenvik
