#include "scan/device_snapshot.h"
#include "scan/hardware_inventory.h"
#include "scan/scan_summary.h"
#include "scan/scan_test_support.h"
#include "system/probe_errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::j;

TEST(ScanSummaryReader, EmptyObjectGivesDefaults)
{
    const ScanSummary summary = ScanSummary::fromJson(Json::object());
    EXPECT_EQ(summary, ScanSummary {});
    EXPECT_EQ(summary.batteryCount, 1);
    EXPECT_FALSE(summary.parts);
    EXPECT_EQ(summary.score, std::nullopt);
}

TEST(ScanSummaryReader, NumbersAndNulls)
{
    const ScanSummary summary = ScanSummary::fromJson(j(R"({"ramTotalBytes": 17179869184.0, "batteryHealthPercent": 87,
        "batteryCount": 0, "batteryCycleCount": null, "score": 91.9, "resolution": null,
        "disks": [{"mediaKind": "ssd", "verdict": "healthy", "sizeBytes": 512110190592, "healthPercent": 87.9,
                   "wearPercent": null}],
        "gpuStressVerdict": "stable", "gpuStressMaxTempC": 83})"));
    EXPECT_EQ(summary.ramTotalBytes, 17179869184);
    EXPECT_EQ(summary.batteryHealthPercent, 87.0);
    EXPECT_EQ(summary.batteryCount, 0);
    EXPECT_EQ(summary.score, 91);
    EXPECT_EQ(summary.resolution, std::nullopt);
    EXPECT_EQ(summary.disks, (std::vector<DiskSummary> { { u"ssd"_s, u"healthy"_s, 512110190592, 87, std::nullopt } }));
    EXPECT_EQ(summary.gpuStressVerdict, u"stable"_s);
    EXPECT_EQ(summary.gpuStressMaxTempC, 83.0);
}

TEST(ScanSummaryReader, IntegersAreTruncatedTowardZero)
{
    const struct {
        const char* json;
        std::optional<std::int64_t> refreshRateHz;
    } cases[] = {
        { R"({"refreshRateHz": 59.94})", 59 },
        { R"({"refreshRateHz": -1.9})", -1 },
        { R"({"refreshRateHz": -0.5})", 0 },
        { R"({"refreshRateHz": 60})", 60 },
        { R"({"refreshRateHz": 1e30})", std::numeric_limits<std::int64_t>::max() },
        { R"({"refreshRateHz": null})", std::nullopt },
        { R"({})", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ScanSummary::fromJson(j(c.json)).refreshRateHz, c.refreshRateHz);
    }
}

TEST(ScanSummaryReader, WrongTypesFailTheWholeSummary)
{
    for (const char* text : {
             R"({"ramTotalBytes": "17179869184"})",
             R"({"manufacturer": 5})",
             R"({"batteryPresent": 1})",
             R"({"disks": {"mediaKind": "ssd"}})",
             R"({"disks": ["ssd"]})",
             R"({"disks": [{"healthPercent": "80"}]})",
             R"({"criticalIssues": "failingDisk"})",
             R"({"parts": {"board": {"kind": "board", "slot": 3}}})",
             R"({"gpuStressVerdict": true})",
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ScanSummary::fromJson(j(text)), FormatError);
    }
}

TEST(ScanSummaryReader, PartsAreReadLeniently)
{
    const ScanSummary listParts = ScanSummary::fromJson(j(R"({"parts": []})"));
    EXPECT_FALSE(listParts.parts);

    const ScanSummary summary = ScanSummary::fromJson(j(R"({"parts": {
        "board": {"kind": "motherboard", "serial": "X"},
        "disks": {"kind": "disk"},
        "memory": [{"kind": "memory", "slot": "DIMM A", "bytes": 8589934592.0}, 5, {"serial": "no kind"}, {"kind": 3}],
        "panel": {"kind": "disk", "model": "kept as it reads"},
        "battery": "none"}})"));
    ASSERT_TRUE(summary.parts);
    EXPECT_FALSE(summary.parts->board);
    EXPECT_TRUE(summary.parts->disks.empty());
    ASSERT_EQ(summary.parts->memory.size(), 1u);
    EXPECT_EQ(summary.parts->memory[0].slot, u"DIMM A"_s);
    EXPECT_EQ(summary.parts->memory[0].bytes, 8589934592);
    ASSERT_TRUE(summary.parts->panel);
    EXPECT_EQ(summary.parts->panel->kind, PartKind::disk);
    EXPECT_FALSE(summary.parts->battery);
}

TEST(CriticalIssueJson, ReadingAndWriting)
{
    struct Case {
        const char* json;
        std::optional<CriticalIssue> issue;
    };
    const Case cases[] = {
        { R"({"code": "failingDisk"})", CriticalIssue::failingDisk() },
        { R"({"code": "weakBattery", "extra": 1})", CriticalIssue::weakBattery() },
        { R"({"code": "cpuSpoof"})", CriticalIssue::cpuSpoof({}, {}) },
        { R"({"code": "cpuSpoof", "shown": "i7", "actual": 5})", CriticalIssue::cpuSpoof(u"i7"_s, u"5"_s) },
        // Texts are taken as they were written, blanks included.
        { R"({"code": "cpuSpoof", "shown": " i7 ", "actual": null})", CriticalIssue::cpuSpoof(u" i7 "_s, {}) },
        { R"({"code": "legacy", "text": 12})", CriticalIssue::legacy(u"12"_s) },
        { R"({"code": "legacy", "text": " "})", CriticalIssue::legacy(u" "_s) },
        { R"({"code": "legacy"})", std::nullopt },
        { R"({"code": 1})", std::nullopt },
        { R"({"code": "legacy", "text": "Fan noise"})", CriticalIssue::legacy(u"Fan noise"_s) },
        { R"({"code": "legacy", "text": ""})", std::nullopt },
        { R"("Old finding")", CriticalIssue::legacy(u"Old finding"_s) },
        { R"("")", std::nullopt },
        { R"({"code": "FailingDisk"})", std::nullopt },
        { R"({"text": "no code"})", std::nullopt },
        { "42", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(CriticalIssue::fromJson(j(c.json)), c.issue);
    }
    EXPECT_EQ(CriticalIssue::fromJson(j(R"("Old finding")"))->toJson().dump(), R"({"code":"legacy","text":"Old finding"})");
    EXPECT_EQ(CriticalIssue::cpuSpoof(u"a"_s, u"b"_s).toJson().dump(), R"({"code":"cpuSpoof","shown":"a","actual":"b"})");

    const ScanSummary summary = ScanSummary::fromJson(
        j(R"({"criticalIssues": ["Dented lid", {"code": "unknownThing"}, {"code": "failingDisk"}, null]})"));
    EXPECT_EQ(summary.criticalIssues,
        (std::vector<CriticalIssue> { CriticalIssue::legacy(u"Dented lid"_s), CriticalIssue::failingDisk() }));
}

TEST(ScanSummary, WorstDisk)
{
    const auto withHealth = [](std::vector<std::optional<std::int64_t>> figures) {
        ScanSummary summary;
        for (std::size_t i = 0; i < figures.size(); ++i) {
            summary.disks.push_back({ u"ssd"_s, u"healthy"_s, static_cast<std::int64_t>(i), figures[i], std::nullopt });
        }
        return worstDiskSummary(summary);
    };
    EXPECT_EQ(withHealth({ 80, std::nullopt, 80, 60 })->sizeBytes, 3);
    EXPECT_EQ(withHealth({ 80, std::nullopt, 80 })->sizeBytes, 0);
    EXPECT_EQ(withHealth({ std::nullopt }), std::nullopt);
    EXPECT_EQ(withHealth({}), std::nullopt);
}

TEST(ScanSummary, WrittenSummaryReadsBackUnchanged)
{
    ScanSummary summary;
    summary.manufacturer = u"LENOVO"_s;
    summary.batteryPresent = true;
    summary.batteryHealthPercent = 72.5;
    summary.batteryCount = 2;
    summary.disks = { { u"hdd"_s, u"slow"_s, 1000204886016, 100, std::nullopt } };
    summary.resolution = u"1366 × 768"_s;
    summary.resolutionLabel = u"HD"_s;
    summary.peripheralsPassed = 0;
    summary.peripheralsFailed = 2;
    summary.parts = HardwareInventory {};
    summary.parts->battery = InventoryPart { PartKind::battery, {}, {}, u"45N1001"_s, u"1234"_s, std::nullopt, 57720, {}, {} };
    summary.score = 64;
    summary.gradeLabel = u"C"_s;
    summary.criticalIssues = { CriticalIssue::weakBattery() };
    EXPECT_EQ(ScanSummary::fromJson(Json::parse(summaryToJson(summary).dump())), summary);
}

TEST(ScanSummary, EverySummaryTheQuickScanWritesReadsBackEqual)
{
    for (const QString& machine : { u"healthy_laptop"_s, u"worn_laptop"_s, u"desktop"_s, u"dual_battery_laptop"_s }) {
        SCOPED_TRACE(machine.toStdString());
        const testing::FixtureMachine fixture = testing::loadFixtureMachine(machine);
        const ScanSummary written = buildScanSummary(buildDeviceSnapshot(fixture.readings), fixture.tally);
        const std::string stored = testing::goldenSummary(machine);
        const ScanSummary read = ScanSummary::fromJson(Json::parse(stored));
        EXPECT_EQ(read, written);
        EXPECT_EQ(summaryToJson(read).dump(), stored);
    }
}

DeviceSnapshot inventoryMachine()
{
    DeviceSnapshot s;
    s.system.isLaptop = true;
    s.system.boardProduct = u"20N2S0B700"_s;
    s.system.boardSerial = u"L1HF95Y00GZ"_s;
    PhysicalDisk internal;
    internal.friendlyName = u"SAMSUNG MZVLB512HBJQ-000L7"_s;
    internal.serialNumber = u"S4EWNX0R123456"_s;
    internal.sizeBytes = 512110190592;
    internal.busTypeCode = 17;
    PhysicalDisk usb = internal;
    usb.busTypeCode = 7;
    usb.serialNumber = u"USB1"_s;
    s.storage.disks = { internal, usb };
    MemoryModule soldered;
    soldered.deviceLocator = u"ChannelA-DIMM0"_s;
    soldered.manufacturer = u" Samsung "_s;
    soldered.capacityBytes = 8589934592;
    s.memory.modules = { soldered };
    MonitorPanel panel;
    panel.manufacturer = u"LEN"_s;
    panel.friendlyName = u"LEN40BA"_s;
    panel.yearOfManufacture = 2019;
    panel.weekOfManufacture = 0;
    s.display.panels = { panel };
    return s;
}

TEST(HardwareInventory, PartsOfAMachine)
{
    DeviceSnapshot snapshot = inventoryMachine();
    EXPECT_EQ(buildHardwareInventory(snapshot).toJson().dump(),
        R"({"board":{"kind":"board","model":"20N2S0B700","serial":"L1HF95Y00GZ"},)"
        R"("disks":[{"kind":"disk","model":"SAMSUNG MZVLB512HBJQ-000L7","serial":"S4EWNX0R123456","bytes":512110190592}],)"
        R"("memory":[{"kind":"memory","slot":"ChannelA-DIMM0","vendor":"Samsung","bytes":8589934592}],)"
        R"("panel":{"kind":"panel","vendor":"LEN","model":"LEN40BA","year":2019}})");

    snapshot.system.boardSerial = u"To be filled by O.E.M."_s;
    snapshot.display.panels.push_back(MonitorPanel {});
    const HardwareInventory inventory = buildHardwareInventory(snapshot);
    EXPECT_FALSE(inventory.board);
    EXPECT_FALSE(inventory.panel);

    snapshot.display.panels.pop_back();
    snapshot.system.isLaptop = false;
    EXPECT_FALSE(buildHardwareInventory(snapshot).panel);
}

TEST(HardwareInventory, BatteryFromTheFirstPack)
{
    DeviceSnapshot snapshot;
    snapshot.battery.present = true;
    snapshot.battery.name = u"Chosen"_s;
    snapshot.battery.designCapacityMwh = 1;
    EXPECT_EQ(buildHardwareInventory(snapshot).battery,
        (InventoryPart { PartKind::battery, {}, {}, u"Chosen"_s, {}, std::nullopt, 1, std::nullopt, std::nullopt }));
    snapshot.battery.packs = { makeBatteryPack({}, 45000, 40000, u"First"_s, u"F1"_s, 3) };
    EXPECT_EQ(buildHardwareInventory(snapshot).battery,
        (InventoryPart { PartKind::battery, {}, {}, u"First"_s, u"F1"_s, std::nullopt, 45000, std::nullopt, std::nullopt }));
}

} // namespace
} // namespace brenvik
