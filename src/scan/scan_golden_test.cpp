#include "scan/scan_summary.h"
#include "scan/snapshot_builder.h"
#include "testing/test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <array>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

QString machineFile(const QString& machine, const QString& name)
{
    return testing::sourceDir() + u"/src/scan/testdata/"_s + machine + u"/"_s + name;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

Json readJson(const QString& machine, const QString& name)
{
    return Json::parse(readFile(machineFile(machine, name)).toStdString());
}

// The 512-byte NVMe health page holding the figures a fixture names.
std::array<std::uint8_t, 512> nvmePage(const Json& fields)
{
    std::array<std::uint8_t, 512> page {};
    const auto put = [&page](std::size_t offset, std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            page[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put(0, fields.at("criticalWarning").get<std::uint64_t>(), 1);
    put(1, fields.at("temperatureK").get<std::uint64_t>(), 2);
    put(3, fields.at("availableSpare").get<std::uint64_t>(), 1);
    put(4, fields.at("spareThreshold").get<std::uint64_t>(), 1);
    put(5, fields.at("percentageUsed").get<std::uint64_t>(), 1);
    put(32, fields.at("dataUnitsRead").get<std::uint64_t>(), 8);
    put(48, fields.at("dataUnitsWritten").get<std::uint64_t>(), 8);
    put(112, fields.at("powerCycles").get<std::uint64_t>(), 8);
    put(128, fields.at("powerOnHours").get<std::uint64_t>(), 8);
    put(144, fields.at("unsafeShutdowns").get<std::uint64_t>(), 8);
    put(160, fields.at("mediaErrors").get<std::uint64_t>(), 8);
    return page;
}

struct Machine {
    RawScanReadings readings;
    InteractiveTestTally tally;
};

// A machine as the scan would see it: the main probe's reply, the battery
// report, the registry's graphics memory and the side readings.
Machine loadMachine(const QString& machine)
{
    const Json side = readJson(machine, u"readings.json"_s);
    Machine m;
    RawScanReadings& r = m.readings;
    r.reply = readJson(machine, u"full_snapshot.json"_s);
    const Json& power = side.at("powerStatus");
    r.powerStatus
        = PowerStatus::fromRaw(power.at("acLineStatus").get<std::uint8_t>(), power.at("batteryLifePercent").get<std::uint8_t>(),
            power.at("systemStatusFlag").get<std::uint8_t>(), power.at("batteryLifeTime").get<std::uint32_t>());
    const Json& memory = side.at("memoryStatus");
    r.memoryStatus = MemoryStatus { memory.at("memoryLoadPercent").get<std::uint32_t>(),
        memory.at("totalPhysicalBytes").get<std::uint64_t>(), memory.at("availablePhysicalBytes").get<std::uint64_t>() };
    r.gpuMemory = parseGpuRegistryMemory(readJson(machine, u"gpu_registry.json"_s));
    r.batteryReport = parseBatteryReport(QString::fromUtf8(readFile(machineFile(machine, u"battery_report.xml"_s))));
    r.bootTimeMs = bootTimeFromReply(side.at("bootTimeReply"));
    for (const auto& [id, log] : side.at("nvme").items()) {
        EXPECT_EQ(log.at("status"), "ok");
        const auto page = nvmePage(log.at("page"));
        r.nvmeLogs.emplace(
            toQString(id), NvmeHealthResult { NvmeLogStatus::ok, QByteArray(reinterpret_cast<const char*>(page.data()), 512) });
    }
    if (side.at("cpuidBrand").is_string()) {
        r.cpuidBrand = toQString(side.at("cpuidBrand").get<std::string>());
    }
    r.hypervisorPresent = side.at("hypervisorPresent").get<bool>();
    if (side.at("liveClockMhz").is_number()) {
        r.liveClockMhz = side.at("liveClockMhz").get<std::int64_t>();
    }
    r.elevated = side.at("elevated").get<bool>();
    m.tally = { side.at("tally").at("passed").get<std::int64_t>(), side.at("tally").at("failed").get<std::int64_t>() };
    return m;
}

std::string summaryText(const Machine& machine)
{
    return summaryToJson(buildScanSummary(buildDeviceSnapshot(machine.readings), machine.tally)).dump();
}

std::string goldenText(const QString& machine)
{
    return readFile(machineFile(machine, u"expected_summary.json"_s)).trimmed().toStdString();
}

TEST(ScanGolden, SummariesMatchByteForByte)
{
    for (const QString& machine : { u"healthy_laptop"_s, u"worn_laptop"_s, u"desktop"_s, u"dual_battery_laptop"_s }) {
        SCOPED_TRACE(machine.toStdString());
        EXPECT_EQ(summaryText(loadMachine(machine)), goldenText(machine));
    }
}

TEST(ScanGolden, NotesOfEachMachine)
{
    const DeviceSnapshot healthy = buildDeviceSnapshot(loadMachine(u"healthy_laptop"_s).readings);
    EXPECT_TRUE(healthy.warnings.empty());
    EXPECT_EQ(healthy.cpu.identityMatches, true);
    EXPECT_FALSE(healthy.cpu.isVirtualMachine);
    EXPECT_EQ(healthy.system.bootTimeMs, 17840);

    const DeviceSnapshot worn = buildDeviceSnapshot(loadMachine(u"worn_laptop"_s).readings);
    EXPECT_EQ(worn.warnings,
        (std::vector<ScanWarning> { { ScanWarningKind::cpuIdentityMismatch, u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s,
            u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s } }));
    EXPECT_EQ(worn.battery.runtimeMinutes, 69);
    EXPECT_EQ(worn.battery.acOnline, false);

    const DeviceSnapshot desktop = buildDeviceSnapshot(loadMachine(u"desktop"_s).readings);
    EXPECT_TRUE(desktop.warnings.empty());
    EXPECT_FALSE(desktop.battery.present);
    EXPECT_EQ(desktop.system.bootTimeMs, std::nullopt);
    ASSERT_EQ(desktop.display.adapters.size(), 2u);
    EXPECT_EQ(desktop.display.adapters[0].dedicatedMemoryBytes, 134217728);
    EXPECT_EQ(desktop.display.adapters[1].dedicatedMemoryBytes, 4294967296);
    ASSERT_EQ(desktop.storage.disks.size(), 3u);
    EXPECT_EQ(desktop.storage.disks[2].spindleRpm, std::nullopt);
    EXPECT_EQ(desktop.storage.volumes[2].diskNumber, u"2"_s);

    const DeviceSnapshot dual = buildDeviceSnapshot(loadMachine(u"dual_battery_laptop"_s).readings);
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
    Machine worn = loadMachine(u"worn_laptop"_s);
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
    const Machine machine = loadMachine(u"desktop"_s);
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
