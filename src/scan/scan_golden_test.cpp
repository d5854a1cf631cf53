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

TEST(ScanGolden, SummariesMatchByteForByte)
{
    for (const QString& machine : { u"healthy_laptop"_s, u"worn_laptop"_s, u"desktop"_s, u"dual_battery_laptop"_s }) {
        SCOPED_TRACE(machine.toStdString());
        EXPECT_EQ(summaryText(loadFixtureMachine(machine)), testing::goldenSummary(machine));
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
