#include "history/replaced_parts_check.h"
#include "history/inventory_test_support.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::inventory::kGiB;

MemoryModule removableModule(const QString& slot, const QString& partNumber, const QString& serial)
{
    MemoryModule m;
    m.deviceLocator = slot;
    m.partNumber = partNumber;
    m.serialNumber = serial;
    m.manufacturer = u"80AD000080AD"_s;
    m.capacityBytes = 8 * kGiB;
    return m;
}

PhysicalDisk disk(const QString& name, std::optional<std::int64_t> powerOnHours, std::int64_t bus = 17)
{
    PhysicalDisk d;
    d.friendlyName = name;
    d.serialNumber = name + u"-SN"_s;
    d.busTypeCode = bus;
    d.powerOnHours = powerOnHours;
    return d;
}

// A Dell laptop of 2019 that shows no sign of a replacement.
DeviceSnapshot laptopSnapshot()
{
    DeviceSnapshot s;
    s.takenAt = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    s.system.isLaptop = true;
    s.system.manufacturer = u"Dell Inc."_s;
    s.system.biosSerial = u"7XK2M33"_s;
    s.system.boardSerial = u"/7XK2M33/CNCMK0097B01LA/"_s;
    s.cpu.name = u"Intel(R) Core(TM) i5-8265U CPU @ 1.60GHz"_s;
    s.cpu.cpuidBrand = s.cpu.name;
    s.cpu.identityMatches = true;
    s.cpu.processorId = u"BFEBFBFF000806EB"_s;
    s.memory.modules = { removableModule(u"DIMM A"_s, u"HMA81GS6CJR8N-VK"_s, u"2A3B4C5D"_s),
        removableModule(u"DIMM B"_s, u"HMA81GS6CJR8N-VK"_s, u"6E7F8091"_s) };
    s.storage.disks = { disk(u"KXG60ZNV256G"_s, 9000) };
    s.battery.present = true;
    s.battery.cycleCount = 400;
    MonitorPanel panel;
    panel.manufacturer = u"AUO"_s;
    panel.friendlyName = u"B140HAN"_s;
    panel.yearOfManufacture = 2019;
    panel.weekOfManufacture = 12;
    s.display.panels = { panel };
    return s;
}

ReplacementCheck nothingFound(PartKind kind)
{
    return { kind, std::nullopt, {} };
}

ReplacementCheck unjudged(PartKind kind, UnjudgedReason reason)
{
    return { kind, reason, {} };
}

TEST(ReplacedPartsSignals, FiveChecksInTheirOrder)
{
    const std::vector<ReplacementCheck> checks = replacedPartsSignals(laptopSnapshot());
    EXPECT_EQ(checks,
        (std::vector<ReplacementCheck> { nothingFound(PartKind::board), nothingFound(PartKind::cpu),
            nothingFound(PartKind::memory), nothingFound(PartKind::disk), nothingFound(PartKind::panel) }));

    // A desktop: the serial and panel checks do not apply; the other three still run.
    DeviceSnapshot desktop = laptopSnapshot();
    desktop.system.isLaptop = false;
    desktop.battery = BatteryInfo {};
    EXPECT_EQ(replacedPartsSignals(desktop),
        (std::vector<ReplacementCheck> { unjudged(PartKind::board, UnjudgedReason::notLaptop), nothingFound(PartKind::cpu),
            nothingFound(PartKind::memory), unjudged(PartKind::disk, UnjudgedReason::noBattery),
            unjudged(PartKind::panel, UnjudgedReason::notLaptop) }));
}

TEST(ReplacedPartsSignals, DeviceSerial)
{
    const struct {
        const char* maker;
        const char* biosSerial;
        ReplacementCheck check;
    } cases[] = {
        { "Hewlett-Packard", "Default string",
            { PartKind::board, std::nullopt, { BlankSerialIndicator { u"Hewlett-Packard"_s } } } },
        { "  HP  ", "", { PartKind::board, std::nullopt, { BlankSerialIndicator { u"HP"_s } } } },
        { "LENOVO", "To be filled by O.E.M.", { PartKind::board, std::nullopt, { BlankSerialIndicator { u"LENOVO"_s } } } },
        { "Micro-Star International Co., Ltd.", "0",
            { PartKind::board, std::nullopt, { BlankSerialIndicator { u"Micro-Star International Co., Ltd."_s } } } },
        { "dell inc.", "N/A", { PartKind::board, std::nullopt, { BlankSerialIndicator { u"dell inc."_s } } } },
        { "Clevo", "Default string", unjudged(PartKind::board, UnjudgedReason::unlistedMaker) },
        { "Gigabyte HP reseller", "Default string", unjudged(PartKind::board, UnjudgedReason::unlistedMaker) },
        { "   ", "Default string", unjudged(PartKind::board, UnjudgedReason::unlistedMaker) },
        { "Dell Inc.", "7XK2M33", nothingFound(PartKind::board) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.maker) + " / " + c.biosSerial);
        DeviceSnapshot s = laptopSnapshot();
        s.system.manufacturer = QString::fromLatin1(c.maker);
        s.system.biosSerial = QString::fromLatin1(c.biosSerial);
        EXPECT_EQ(checkDeviceSerial(s), c.check);
    }
}

TEST(ReplacedPartsSignals, ProcessorName)
{
    DeviceSnapshot s = laptopSnapshot();
    EXPECT_EQ(checkProcessorName(s), nothingFound(PartKind::cpu));

    s.cpu.name = u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s;
    s.cpu.identityMatches = false;
    EXPECT_EQ(checkProcessorName(s),
        (ReplacementCheck { PartKind::cpu, std::nullopt,
            { ProcessorNameIndicator {
                u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s, u"Intel(R) Core(TM) i5-8265U CPU @ 1.60GHz"_s } } }));

    s.cpu.identityMatches.reset();
    EXPECT_EQ(checkProcessorName(s), unjudged(PartKind::cpu, UnjudgedReason::noData));
    s.cpu.isVirtualMachine = true;
    EXPECT_EQ(checkProcessorName(s), unjudged(PartKind::cpu, UnjudgedReason::virtualMachine));
}

TEST(ReplacedPartsSignals, MemoryModules)
{
    DeviceSnapshot s = laptopSnapshot();
    s.memory.modules[1].partNumber = u"  hma81gs6cjr8n-vk "_s;
    EXPECT_EQ(checkMemoryModules(s), nothingFound(PartKind::memory)) << "part numbers differing only in case and blanks";

    s.memory.modules[1].partNumber = u"M471A1K43DB1-CWE"_s;
    const ReplacementCheck mixed = checkMemoryModules(s);
    ASSERT_EQ(mixed.indicators.size(), 1u);
    const auto& modules = std::get<MixedMemoryIndicator>(mixed.indicators[0]).modules;
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].slot, u"DIMM A"_s);
    EXPECT_EQ(modules[0].model, u"HMA81GS6CJR8N-VK"_s);
    EXPECT_EQ(modules[1].model, u"M471A1K43DB1-CWE"_s);
    EXPECT_EQ(modules[1].kind, PartKind::memory);

    // Only the removable modules are listed; a soldered one has no part number, serial or slot.
    MemoryModule soldered;
    soldered.capacityBytes = 8 * kGiB;
    s.memory.modules.insert(s.memory.modules.begin(), soldered);
    EXPECT_EQ(std::get<MixedMemoryIndicator>(checkMemoryModules(s).indicators.at(0)).modules, modules);

    s.memory.modules = { soldered, removableModule(u"DIMM A"_s, u"HMA81GS6CJR8N-VK"_s, u"2A3B4C5D"_s) };
    EXPECT_EQ(checkMemoryModules(s), unjudged(PartKind::memory, UnjudgedReason::nothingToCompare));
    s.memory.modules = { removableModule(u"DIMM A"_s, u"HMA81GS6CJR8N-VK"_s, u"2A3B4C5D"_s),
        removableModule(u"DIMM B"_s, u"M471A1K43DB1-CWE"_s, QString()) };
    EXPECT_EQ(checkMemoryModules(s), unjudged(PartKind::memory, UnjudgedReason::nothingToCompare)) << "no serial: not removable";
    s.memory.modules.clear();
    EXPECT_EQ(checkMemoryModules(s), unjudged(PartKind::memory, UnjudgedReason::noData));
}

TEST(ReplacedPartsSignals, BatteryCycleCount)
{
    BatteryInfo battery;
    battery.cycleCount = 250;
    EXPECT_EQ(batteryCycleCount(battery), 250);
    battery.packs = { makeBatteryPack({}, 45000, 40000, u"A"_s, u"1"_s, 300) };
    EXPECT_EQ(batteryCycleCount(battery), 250) << "one pack: the battery's own count";
    battery.packs.push_back(makeBatteryPack({}, 24000, 20000, u"B"_s, u"2"_s, 120));
    EXPECT_EQ(batteryCycleCount(battery), 120);
    battery.packs.push_back(makeBatteryPack({}, 24000, 20000, u"C"_s, u"3"_s, std::nullopt));
    EXPECT_EQ(batteryCycleCount(battery), std::nullopt);
    battery.packs.clear();
    battery.cycleCount.reset();
    EXPECT_EQ(batteryCycleCount(battery), std::nullopt);
}

TEST(ReplacedPartsSignals, DiskAge)
{
    const auto withBattery = [](std::optional<std::int64_t> cycles, std::vector<PhysicalDisk> disks) {
        DeviceSnapshot s = laptopSnapshot();
        s.battery.cycleCount = cycles;
        s.storage.disks = std::move(disks);
        return checkDiskAge(s);
    };
    EXPECT_EQ(withBattery(500, { disk(u"Young"_s, 49) }),
        (ReplacementCheck { PartKind::disk, std::nullopt, { DiskAgeIndicator { u"Young"_s, 49, 500 } } }));
    EXPECT_EQ(withBattery(500, { disk(u"Older"_s, 50) }), nothingFound(PartKind::disk)) << "50 × 10 is not less than 500";
    EXPECT_EQ(withBattery(99, { disk(u"Young"_s, 1) }), unjudged(PartKind::disk, UnjudgedReason::tooFewCycles));
    EXPECT_EQ(withBattery(100, { disk(u"Young"_s, 9) }),
        (ReplacementCheck { PartKind::disk, std::nullopt, { DiskAgeIndicator { u"Young"_s, 9, 100 } } }));

    // Every internal disk with hours is judged; USB disks and disks without hours are not.
    EXPECT_EQ(withBattery(800,
                  { disk(u"First"_s, 10), disk(u"Unread"_s, std::nullopt), disk(u"Stick"_s, 1, 7), disk(u"Second"_s, 79),
                      disk(u"Third"_s, 80) }),
        (ReplacementCheck { PartKind::disk, std::nullopt,
            { DiskAgeIndicator { u"First"_s, 10, 800 }, DiskAgeIndicator { u"Second"_s, 79, 800 } } }));
    EXPECT_EQ(withBattery(500, { disk(u"Huge"_s, std::numeric_limits<std::int64_t>::max()) }), nothingFound(PartKind::disk));

    PhysicalDisk locked = disk(u"Locked"_s, std::nullopt);
    locked.reliabilityNeedsAdmin = true;
    EXPECT_EQ(withBattery(500, { locked }), unjudged(PartKind::disk, UnjudgedReason::needsAdmin));
    EXPECT_EQ(withBattery(500, { disk(u"Unread"_s, std::nullopt) }), unjudged(PartKind::disk, UnjudgedReason::noData));
    EXPECT_EQ(withBattery(500, {}), unjudged(PartKind::disk, UnjudgedReason::noData));

    EXPECT_EQ(withBattery(std::nullopt, { disk(u"Young"_s, 1) }), unjudged(PartKind::disk, UnjudgedReason::cyclesUnreported));
    DeviceSnapshot noReport = laptopSnapshot();
    noReport.battery.cycleCount.reset();
    noReport.warnings = { { ScanWarningKind::powercfgUnavailable, {}, {} } };
    EXPECT_EQ(checkDiskAge(noReport), unjudged(PartKind::disk, UnjudgedReason::noData));
    noReport.battery.present = false;
    EXPECT_EQ(checkDiskAge(noReport), unjudged(PartKind::disk, UnjudgedReason::noBattery));

    // Two packs of 300 and 120 cycles: the smaller count is the reference.
    DeviceSnapshot twoPacks = laptopSnapshot();
    twoPacks.battery.packs
        = { makeBatteryPack({}, 45000, 40000, u"A"_s, u"1"_s, 300), makeBatteryPack({}, 24000, 20000, u"B"_s, u"2"_s, 120) };
    twoPacks.storage.disks = { disk(u"Young"_s, 11) };
    EXPECT_EQ(checkDiskAge(twoPacks),
        (ReplacementCheck { PartKind::disk, std::nullopt, { DiskAgeIndicator { u"Young"_s, 11, 120 } } }));
}

TEST(ReplacedPartsSignals, PanelDate)
{
    const auto panelOf = [](std::int64_t year, const QString& processorId) {
        DeviceSnapshot s = laptopSnapshot();
        s.display.panels.front().yearOfManufacture = year;
        s.cpu.processorId = processorId;
        return checkPanelDate(s);
    };
    const QString tigerLake = u"BFEBFBFF000806C1"_s; // model 0x8C, 2020–2021
    const QString haswell = u"BFEBFBFF000306C3"_s; // model 0x3C, 2013–2014
    const ProcessorGeneration haswellYears { 2013, 2014 };
    EXPECT_EQ(panelOf(2015, tigerLake),
        (ReplacementCheck { PartKind::panel, std::nullopt, { PanelDateIndicator { 2015, { 2020, 2021 }, false } } }));
    EXPECT_EQ(panelOf(2019, haswell),
        (ReplacementCheck { PartKind::panel, std::nullopt, { PanelDateIndicator { 2019, haswellYears, true } } }));
    EXPECT_EQ(panelOf(2018, haswell),
        (ReplacementCheck { PartKind::panel, std::nullopt, { PanelDateIndicator { 2018, haswellYears, true } } }));
    EXPECT_EQ(panelOf(2017, haswell), nothingFound(PartKind::panel));
    EXPECT_EQ(panelOf(2012, haswell), nothingFound(PartKind::panel));
    EXPECT_EQ(panelOf(2011, haswell),
        (ReplacementCheck { PartKind::panel, std::nullopt, { PanelDateIndicator { 2011, haswellYears, false } } }));

    EXPECT_EQ(panelOf(1989, haswell), unjudged(PartKind::panel, UnjudgedReason::noData));
    EXPECT_EQ(panelOf(2025, haswell), unjudged(PartKind::panel, UnjudgedReason::noData)) << "after the year of the scan";
    EXPECT_EQ(panelOf(2024, haswell).unjudged, std::nullopt) << "the year of the scan itself";
    EXPECT_EQ(panelOf(0, haswell), unjudged(PartKind::panel, UnjudgedReason::noData));
    EXPECT_EQ(panelOf(2019, u"00806EA"_s), unjudged(PartKind::panel, UnjudgedReason::unknownPlatform));
    EXPECT_EQ(panelOf(2019, u"BFEBFBFF0008G6EA"_s), unjudged(PartKind::panel, UnjudgedReason::unknownPlatform));

    DeviceSnapshot s = laptopSnapshot();
    s.display.panels.push_back(s.display.panels.front());
    EXPECT_EQ(checkPanelDate(s), unjudged(PartKind::panel, UnjudgedReason::multiplePanels));
    s.display.panels.clear();
    EXPECT_EQ(checkPanelDate(s), unjudged(PartKind::panel, UnjudgedReason::noData));
    s = laptopSnapshot();
    s.cpu.isVirtualMachine = true;
    EXPECT_EQ(checkPanelDate(s), unjudged(PartKind::panel, UnjudgedReason::virtualMachine));
    s.system.isLaptop = false;
    EXPECT_EQ(checkPanelDate(s), unjudged(PartKind::panel, UnjudgedReason::notLaptop));
}

TEST(ReplacedPartsSignals, Confidence)
{
    const ReplacementIndicator memory = MixedMemoryIndicator {};
    const ReplacementIndicator diskAge = DiskAgeIndicator { u"D"_s, 1, 500 };
    const ReplacementIndicator newerPanel = PanelDateIndicator { 2020, { 2013, 2014 }, true };
    const ReplacementIndicator olderPanel = PanelDateIndicator { 2010, { 2013, 2014 }, false };
    const ReplacementIndicator serial = BlankSerialIndicator { u"HP"_s };
    const ReplacementIndicator name = ProcessorNameIndicator { u"a"_s, u"b"_s };
    EXPECT_EQ(indicatorConfidence(serial), SignalConfidence::strong);
    EXPECT_EQ(indicatorConfidence(name), SignalConfidence::strong);
    EXPECT_EQ(indicatorConfidence(memory), SignalConfidence::moderate);
    EXPECT_EQ(indicatorConfidence(diskAge), SignalConfidence::moderate);
    EXPECT_EQ(indicatorConfidence(newerPanel), indicatorConfidence(olderPanel));

    EXPECT_EQ(checkConfidence(nothingFound(PartKind::disk)), std::nullopt);
    EXPECT_EQ(checkConfidence(unjudged(PartKind::disk, UnjudgedReason::noData)), std::nullopt);
    EXPECT_EQ(checkConfidence({ PartKind::disk, std::nullopt, { diskAge, diskAge } }), SignalConfidence::moderate);
    EXPECT_EQ(checkConfidence({ PartKind::board, std::nullopt, { diskAge, serial } }), SignalConfidence::strong);
}

} // namespace
} // namespace brenvik
