#include "scan/dashboard_view_model.h"

#include "base/app_localizations.h"
#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::kEnglish;
using testing::kArabic;

const QColor green = QColor(0x16, 0xA3, 0x4A);
const QColor amber = QColor(0xF5, 0x9E, 0x0B);
const QColor red = QColor(0xDC, 0x26, 0x26);
const QColor slate = QColor(0x64, 0x74, 0x8B);

TEST(DashboardHeader, TruncatesTheDurationAndNamesAnUnnamedDevice)
{
    DeviceSnapshot snapshot;
    snapshot.elapsed = std::chrono::microseconds(1'234'900);
    EXPECT_EQ(dashboardHeader(kEnglish, snapshot), u"Device — completed in 1234 ms"_s);
    EXPECT_EQ(dashboardHeader(kArabic, snapshot), u"الجهاز — اكتمل في 1234\u200E ms"_s);
    snapshot.system.manufacturer = u"LENOVO"_s;
    EXPECT_EQ(dashboardHeader(kEnglish, snapshot), u"LENOVO — completed in 1234 ms"_s);
    snapshot.system.model = u"20XW"_s;
    snapshot.elapsed = std::chrono::microseconds(999);
    EXPECT_EQ(dashboardHeader(kEnglish, snapshot), u"LENOVO 20XW — completed in 0 ms"_s);
    snapshot.system.manufacturer.clear();
    EXPECT_EQ(deviceName(snapshot.system), u"20XW"_s);
}

TEST(DashboardHeader, AModelThatNamesItsMakerIsNotPrefixedAgain)
{
    const struct {
        QString manufacturer;
        QString model;
        QString name;
    } cases[] = {
        {u"HP"_s, u"HP EliteBook 840 G5"_s, u"HP EliteBook 840 G5"_s},
        {u"Hewlett-Packard"_s, u"HP EliteBook 840 G5"_s, u"Hewlett-Packard HP EliteBook 840 G5"_s},
        {u"LENOVO"_s, u"Lenovo Legion 5"_s, u"Lenovo Legion 5"_s},
        {u"HP"_s, u"HPE ProLiant"_s, u"HP HPE ProLiant"_s}, // "HPE" is another word
        {u"Dell Inc."_s, u"OptiPlex 7070"_s, u"Dell Inc. OptiPlex 7070"_s},
        {u"ASUS"_s, u"ASUS"_s, u"ASUS"_s},
    };
    for (const auto& c : cases) {
        SystemInfo system;
        system.manufacturer = c.manufacturer;
        system.model = c.model;
        EXPECT_EQ(deviceName(system), c.name) << c.manufacturer.toStdString() << " / " << c.model.toStdString();
    }
}

TEST(DashboardGrid, TwoCardsPerRowOnlyAbove900Pixels)
{
    EXPECT_EQ(dashboardColumns(0), 1);
    EXPECT_EQ(dashboardColumns(900), 1);
    EXPECT_EQ(dashboardColumns(901), 2);
    EXPECT_EQ(dashboardColumns(1800), 2);
}

TEST(SystemCard, BootRowJudgesExactSecondsAndRoundsTheFigure)
{
    SystemInfo system;
    const std::pair<std::optional<std::int64_t>, QString> cases[] = {
        {19'999, u"Excellent (20s)"_s}, {20'000, u"Good (20s)"_s}, {59'999, u"Slow (60s)"_s},
        {60'000, u"Very slow (60s)"_s}, {std::nullopt, u"Unknown"_s},
    };
    for (const auto& [ms, label] : cases) {
        system.bootTimeMs = ms;
        EXPECT_EQ(systemCard(kEnglish, system).rows[2].value, label) << ms.value_or(-1);
    }
    system.bootTimeMs = 19'999;
    EXPECT_EQ(systemCard(kArabic, system).rows[2].value, u"ممتاز (20 ث)"_s);
}

TEST(SystemCard, ActivationDecidesHealthAndStatus)
{
    SystemInfo system;
    system.manufacturer = u"Dell Inc."_s;
    system.model = u"Latitude 7490"_s;
    system.osCaption = u"Microsoft Windows 11 Pro"_s;
    system.osBuild = u"22631"_s;
    system.bootTimeMs = 19'999;
    system.windowsLicenseState = WindowsLicenseState::activated;
    SummaryCard card = systemCard(kEnglish, system);
    EXPECT_EQ(card.title, u"Device & operating system"_s);
    EXPECT_EQ(card.health, CardHealth::ok);
    EXPECT_EQ(card.status, u"Activated"_s);
    EXPECT_EQ(card.route, u"/details/system"_s);
    ASSERT_EQ(card.rows.size(), 3U);
    EXPECT_EQ(card.rows[0].value, u"Dell Inc. Latitude 7490"_s);
    EXPECT_EQ(card.rows[1].value, u"Microsoft Windows 11 Pro — build 22631"_s);
    EXPECT_EQ(card.rows[2].value, u"Excellent (20s)"_s);

    const std::pair<WindowsLicenseState, QString> others[] = {
        {WindowsLicenseState::notActivated, u"License: Not activated"_s},
        {WindowsLicenseState::gracePeriod, u"License: Grace period"_s},
        {WindowsLicenseState::unknown, u"License: Unknown"_s},
    };
    for (const auto& [state, status] : others) {
        system.windowsLicenseState = state;
        card = systemCard(kEnglish, system);
        EXPECT_EQ(card.health, CardHealth::warning);
        EXPECT_EQ(card.status, status);
    }
    system.manufacturer.clear();
    system.model.clear();
    EXPECT_EQ(systemCard(kEnglish, system).rows[0].value, u"Unknown"_s);
    EXPECT_EQ(systemCard(kArabic, system).status, u"الترخيص: غير معروف"_s);
}

TEST(SystemCard, ADesktopIsNotDrawnAsALaptop)
{
    SystemInfo system;
    system.isLaptop = true;
    EXPECT_EQ(systemCard(kEnglish, system).icon, DetailIcon::device);
    system.isLaptop = false;
    const SummaryCard card = systemCard(kEnglish, system);
    EXPECT_EQ(card.icon, DetailIcon::desktop);
    EXPECT_EQ(card.rows[0].kind, DetailIcon::desktop) << "the identity row too";
}

TEST(ProcessorCard, OnlyAKnownMismatchIsSuspicious)
{
    struct Case {
        std::optional<bool> matches;
        QString name;
        CardHealth health;
        QString status;
    };
    const Case cases[] = {
        {false, u"Intel(R) Core(TM) i9-13900H"_s, CardHealth::critical, u"🚩 Suspicious name"_s},
        {false, QString(), CardHealth::critical, u"🚩 Suspicious name"_s},
        {std::nullopt, u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s, CardHealth::info, u"Healthy"_s},
        {true, u"AMD Ryzen 5 5600U"_s, CardHealth::info, u"Healthy"_s},
        {true, QString(), CardHealth::neutral, u"Unavailable"_s},
    };
    for (const Case& c : cases) {
        CpuInfo cpu;
        cpu.name = c.name;
        cpu.identityMatches = c.matches;
        const SummaryCard card = processorCard(kEnglish, cpu);
        EXPECT_EQ(card.health, c.health) << c.name.toStdString();
        EXPECT_EQ(card.status, c.status) << c.name.toStdString();
    }
    EXPECT_EQ(cardHealthColor(CardHealth::info), green);
    EXPECT_EQ(cardHealthColor(CardHealth::ok), green);
    EXPECT_EQ(cardHealthColor(CardHealth::warning), amber);
    EXPECT_EQ(cardHealthColor(CardHealth::critical), red);
    EXPECT_EQ(cardHealthColor(CardHealth::neutral), slate);
}

TEST(ProcessorCard, RowsShowDashesForWhatIsMissing)
{
    CpuInfo cpu;
    cpu.name = u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s;
    cpu.cores = 4;
    cpu.logicalProcessors = 8;
    cpu.nominalClockMhz = 1600;
    SummaryCard card = processorCard(kEnglish, cpu);
    ASSERT_EQ(card.rows.size(), 3U);
    EXPECT_EQ(card.rows[0].value, cpu.name);
    EXPECT_EQ(card.rows[1].value, u"4 / 8"_s);
    EXPECT_EQ(card.rows[2].value, u"1.60 GHz"_s);
    EXPECT_EQ(card.route, u"/details/cpu"_s);

    cpu = CpuInfo {};
    cpu.cores = 4;
    card = processorCard(kEnglish, cpu);
    EXPECT_EQ(card.rows[0].value, u"-"_s);
    EXPECT_EQ(card.rows[1].value, u"-"_s);
    EXPECT_EQ(card.rows[2].value, u"-"_s);
}

MemoryModule module(const QString& locator, const QString& part, const QString& serial, std::int64_t gib = 8)
{
    MemoryModule m;
    m.deviceLocator = locator;
    m.partNumber = part;
    m.serialNumber = serial;
    m.capacityBytes = gib << 30;
    m.smbiosMemoryType = 26;
    m.formFactor = 12;
    return m;
}

TEST(MemoryCard, SolderedMemoryVersusAnEmptySlot)
{
    struct Case {
        const char* what;
        std::vector<MemoryModule> modules;
        std::int64_t slotCount;
        CardHealth health;
        QString status;
        QString slotsNote;
        QString upgrade;
        std::optional<QColor> upgradeColour;
    };
    const MemoryModule identified = module(u"DIMM A"_s, u"M471A1K43DB1"_s, u"1234ABCD"_s);
    const MemoryModule noSerial = module(u"ChannelA-DIMM0"_s, u"H9HCNNNBKUML"_s, u"  "_s);
    const MemoryModule noPart = module(u"ChannelB-DIMM0"_s, QString(), u"00000001"_s);
    const Case cases[] = {
        {"two modules without serials fill both slots", {noSerial, noPart}, 2, CardHealth::info, u"Dual-Channel"_s,
         u"2 of 2 slots used"_s, u"Soldered memory"_s, std::nullopt},
        {"one identified module in two slots", {identified}, 2, CardHealth::ok, u"Single-Channel"_s, u"1 of 2 slots used"_s,
         u"1 empty slot"_s, green},
        {"one identified module in four slots", {identified}, 4, CardHealth::ok, u"Single-Channel"_s, u"1 of 4 slots used"_s,
         u"3 empty slots"_s, green},
        {"soldered-looking module beside a free slot", {noSerial}, 2, CardHealth::ok, u"Single-Channel"_s,
         u"1 of 2 slots used"_s, u"Soldered memory"_s, std::nullopt},
        {"slot count not reported", {noSerial}, 0, CardHealth::info, u"Single-Channel"_s, u"1 of ? slots used"_s,
         u"Soldered memory"_s, std::nullopt},
        {"identified modules filling every slot", {identified, identified}, 2, CardHealth::ok, u"Dual-Channel"_s,
         u"2 of 2 slots used"_s, u"None"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        MemoryInfo memory;
        memory.modules = c.modules;
        memory.slotCount = c.slotCount;
        const SummaryCard card = memoryCard(kEnglish, memory);
        ASSERT_EQ(card.rows.size(), 3U) << c.what;
        EXPECT_EQ(card.health, c.health) << c.what;
        EXPECT_EQ(card.status, c.status) << c.what;
        EXPECT_EQ(card.rows[0].note, c.slotsNote) << c.what;
        EXPECT_EQ(card.rows[2].value, c.upgrade) << c.what;
        EXPECT_EQ(card.rows[2].accent, c.upgradeColour) << c.what;
    }
}

TEST(MemoryCard, TotalTypeAndArabicWording)
{
    MemoryInfo memory;
    memory.modules = {module(u"DIMM A"_s, u"P"_s, u"S"_s, 8)};
    memory.slotCount = 4;
    SummaryCard card = memoryCard(kEnglish, memory);
    EXPECT_EQ(card.rows[0].value, u"8.0 GB"_s);
    EXPECT_EQ(card.rows[1].value, u"DDR4"_s);
    EXPECT_EQ(card.rows[1].note, u"SODIMM"_s);
    card = memoryCard(kArabic, memory);
    EXPECT_EQ(card.rows[0].note, u"المنافذ المستخدمة: 1 من 4"_s);
    EXPECT_EQ(card.rows[2].value, u"3 منفذ فارغ"_s);
    EXPECT_EQ(card.status, u"Single-Channel"_s);

    card = memoryCard(kEnglish, MemoryInfo {});
    EXPECT_EQ(card.health, CardHealth::neutral);
    EXPECT_EQ(card.status, u"Unavailable"_s);
    EXPECT_EQ(card.rows[0].value, u"-"_s);
    EXPECT_EQ(card.rows[1].value, u"-"_s);
    EXPECT_TRUE(card.rows[1].note.isEmpty());
}

// A disk whose health figure is 100 minus its wear.
PhysicalDisk disk(const QString& name, std::int64_t wear, std::int64_t bus = 17, MediaKind kind = MediaKind::ssd)
{
    PhysicalDisk d;
    d.friendlyName = name;
    d.mediaKind = kind;
    d.busTypeCode = bus;
    d.sizeBytes = 512LL << 30;
    d.wearPercent = wear;
    return d;
}

TEST(StorageCard, StatusUsesInternalDisksOnlyWhileRowsShowTheFirstTwo)
{
    StorageInfo storage;
    storage.disks = {disk(u"USB stick"_s, 60, 7), disk(u"Samsung 980"_s, 5), disk(u"WD Blue"_s, 12)};
    SummaryCard card = storageCard(kEnglish, storage);
    EXPECT_EQ(card.health, CardHealth::ok);
    EXPECT_EQ(card.status, u"Health 88%"_s);
    ASSERT_EQ(card.rows.size(), 2U);
    EXPECT_EQ(card.rows[0].label, u"SSD"_s);
    EXPECT_EQ(card.rows[0].value, u"USB stick"_s);
    EXPECT_EQ(card.rows[0].note, u"512.0 GB — health 40%"_s);
    EXPECT_EQ(card.rows[0].accent, red);
    EXPECT_EQ(card.rows[1].accent, green);

    storage.disks = {disk(u"USB disk"_s, 60, 7), disk(u"Internal"_s, 5)};
    card = storageCard(kEnglish, storage);
    EXPECT_EQ(card.status, u"Health 95%"_s);
}

TEST(StorageCard, VerdictPrecedenceForHealthAndStatus)
{
    PhysicalDisk failing = disk(u"Old SSD"_s, 10);
    failing.smartPredictFailure = true;
    PhysicalDisk worn = disk(u"Worn SSD"_s, 85);
    PhysicalDisk slow = disk(u"Laptop HDD"_s, 0, 11, MediaKind::hdd);
    slow.spindleRpm = 5400;
    PhysicalDisk unmeasured;
    unmeasured.friendlyName = u"Mystery"_s;
    unmeasured.mediaKind = MediaKind::unspecified;
    struct Case {
        const char* what;
        std::vector<PhysicalDisk> disks;
        CardHealth health;
        QString status;
    };
    const Case cases[] = {
        {"failing beats everything", {slow, worn, failing}, CardHealth::critical, u"Danger! Health 5%"_s},
        {"a warning beats a slow disk", {slow, worn}, CardHealth::warning, u"Warning — health 15%"_s},
        {"a slow disk", {slow}, CardHealth::warning, u"Slow HDD — health 100%"_s},
        {"nothing measured", {unmeasured, unmeasured}, CardHealth::neutral, u"Unavailable"_s},
        {"no disks", {}, CardHealth::neutral, u"Unavailable"_s},
        {"measured beside unmeasured", {unmeasured, disk(u"NVMe"_s, 3)}, CardHealth::ok, u"Health 97%"_s},
        {"only an external disk is measured", {unmeasured, disk(u"USB"_s, 3, 7)}, CardHealth::ok, u"Unavailable"_s},
    };
    for (const Case& c : cases) {
        StorageInfo storage;
        storage.disks = c.disks;
        const SummaryCard card = storageCard(kEnglish, storage);
        EXPECT_EQ(card.health, c.health) << c.what;
        EXPECT_EQ(card.status, c.status) << c.what;
    }
    StorageInfo storage;
    storage.disks = {unmeasured};
    const SummaryCard card = storageCard(kEnglish, storage);
    EXPECT_EQ(card.rows[0].label, u"Disk"_s);
    EXPECT_EQ(card.rows[0].note, u"0 B — health unavailable"_s);
    EXPECT_EQ(card.rows[0].accent, slate);
}

TEST(StorageCard, TheSystemDriveTurnsAmberOver90PercentUsed)
{
    StorageInfo storage;
    storage.disks = {disk(u"Samsung 980"_s, 5)};
    storage.volumes = {{u"D"_s, {}, {}, 100LL << 30, 1LL << 30, {}}, {u"C"_s, {}, {}, 100LL << 30, 10LL << 30, {}}};
    SummaryCard card = storageCard(kEnglish, storage);
    ASSERT_EQ(card.rows.size(), 2U);
    EXPECT_EQ(card.rows[1].label, u"Drive C:"_s);
    EXPECT_EQ(card.rows[1].value, u"10.0 GB free of 100.0 GB"_s);
    EXPECT_EQ(card.rows[1].accent, std::nullopt) << "exactly 90 % used is not over 90 %";
    storage.volumes[1].freeBytes = (10LL << 30) - 1;
    EXPECT_EQ(storageCard(kEnglish, storage).rows[1].accent, amber);
    storage.volumes[1].driveLetter = u"C:"_s;
    EXPECT_EQ(storageCard(kEnglish, storage).rows.size(), 1U);
}

BatteryInfo dashboardBattery(std::optional<double> health, std::optional<std::int64_t> cycles)
{
    BatteryInfo b;
    b.present = true;
    b.healthPercent = health;
    b.cycleCount = cycles;
    return b;
}

TEST(BatteryCard, VerdictDecidesHealthAndTheStatusRoundsTheFigure)
{
    struct Case {
        std::optional<double> health;
        std::optional<std::int64_t> cycles;
        CardHealth cardHealth;
        QString status;
        QString verdict;
    };
    const Case cases[] = {
        {95.0, 50, CardHealth::ok, u"Health 95%"_s, u"Excellent"_s},
        {89.96, 120, CardHealth::ok, u"Health 90%"_s, u"Good"_s},
        {70.0, 100, CardHealth::warning, u"Health 70%"_s, u"Fair — keep an eye on it"_s},
        {55.0, 100, CardHealth::critical, u"Health 55%"_s, u"Weak — replacement recommended"_s},
        {45.0, std::nullopt, CardHealth::critical, u"Health 45%"_s, u"Must be replaced"_s},
        {std::nullopt, 300, CardHealth::neutral, u"Unavailable"_s, u"Unavailable"_s},
    };
    for (const Case& c : cases) {
        const SummaryCard card = batteryCard(kEnglish, dashboardBattery(c.health, c.cycles));
        EXPECT_EQ(card.health, c.cardHealth) << c.status.toStdString();
        EXPECT_EQ(card.status, c.status);
        ASSERT_EQ(card.rows.size(), 3U);
        EXPECT_EQ(card.rows[2].value, c.verdict);
        EXPECT_EQ(card.rows[2].accent, cardHealthColor(c.cardHealth));
    }
}

TEST(BatteryCard, RowsChargingIconAndSeveralPacks)
{
    BatteryInfo b = dashboardBattery(92.0, std::nullopt);
    b.chargePercent = 87.4;
    b.acOnline = true;
    SummaryCard card = batteryCard(kEnglish, b);
    EXPECT_EQ(card.icon, DetailIcon::batteryCharging);
    EXPECT_EQ(card.rows[0].value, u"87%"_s);
    EXPECT_EQ(card.rows[0].note, u"Plugged in"_s);
    EXPECT_EQ(card.rows[1].value, u"Unavailable"_s);
    EXPECT_TRUE(card.rows[2].note.isEmpty());

    b.acOnline = false;
    b.chargePercent.reset();
    b.cycleCount = 412;
    b.packs = {BatteryPack {}, BatteryPack {}};
    card = batteryCard(kEnglish, b);
    EXPECT_EQ(card.icon, DetailIcon::battery);
    EXPECT_EQ(card.rows[0].value, u"-"_s);
    EXPECT_EQ(card.rows[0].note, u"On battery"_s);
    EXPECT_EQ(card.rows[1].value, u"412"_s);
    EXPECT_EQ(card.rows[2].note, u"2 batteries in this device"_s);
    EXPECT_EQ(batteryCard(kArabic, b).rows[2].note, u"بطاريتان في الجهاز"_s);
    b.acOnline.reset();
    EXPECT_EQ(batteryCard(kEnglish, b).rows[0].note, u"Unknown"_s);

    // No health and 0 cycles: the battery could not be measured at all.
    b.healthPercent.reset();
    b.cycleCount = 0;
    EXPECT_EQ(batteryCard(kEnglish, b).rows[1].value, u"Unavailable"_s);

    card = batteryCard(kEnglish, BatteryInfo {});
    EXPECT_EQ(card.health, CardHealth::neutral);
    EXPECT_EQ(card.status, u"No battery"_s);
    ASSERT_EQ(card.rows.size(), 1U);
    EXPECT_EQ(card.rows[0].label, u"Status"_s);
    EXPECT_EQ(card.rows[0].value, u"No battery detected (desktop PC or dead battery)"_s);
}

GpuAdapter adapter(const QString& name, const QString& status, std::int64_t width, std::int64_t height, std::int64_t hz)
{
    GpuAdapter a;
    a.name = name;
    a.status = status;
    a.width = width;
    a.height = height;
    a.refreshRateHz = hz;
    return a;
}

TEST(DisplayCard, PrimaryAdapterActivePanelAndFaultyStatus)
{
    DisplayInfo display;
    MonitorPanel external;
    external.friendlyName = u"DELL P2419H"_s;
    external.active = false;
    MonitorPanel internal;
    internal.friendlyName = u"LG Display LP140WF"_s;
    internal.diagonalInches = 14.04;
    display.panels = {external, internal};
    display.adapters = {adapter(u"Basic Display"_s, u"OK"_s, 0, 0, 0), adapter(u"Intel(R) UHD Graphics 620"_s, u"OK"_s, 1920, 1080, 60)};
    SummaryCard card = displayCard(kEnglish, display);
    EXPECT_EQ(card.health, CardHealth::ok);
    EXPECT_EQ(card.status, u"Healthy"_s);
    EXPECT_EQ(card.rows[0].value, u"LG Display LP140WF — 14.0\""_s);
    EXPECT_EQ(card.rows[1].value, u"Intel(R) UHD Graphics 620"_s);
    EXPECT_EQ(card.rows[2].value, u"1920 × 1080 @ 60 Hz"_s);

    display.adapters = {adapter(u"NVIDIA GeForce MX150"_s, u"Error"_s, 0, 0, 0)};
    display.panels = {MonitorPanel {}};
    card = displayCard(kEnglish, display);
    EXPECT_EQ(card.health, CardHealth::warning);
    EXPECT_EQ(card.status, u"Healthy"_s);
    EXPECT_EQ(card.rows[0].value, u"Unnamed panel"_s);
    EXPECT_EQ(card.rows[2].value, u"Unknown @ Unknown"_s);
    display.panels[0].diagonalInches = 15.6;
    EXPECT_EQ(displayCard(kEnglish, display).rows[0].value, u"15.6\""_s);

    card = displayCard(kEnglish, DisplayInfo {});
    EXPECT_EQ(card.health, CardHealth::neutral);
    EXPECT_EQ(card.status, u"Unavailable"_s);
    for (const IconTile& row : card.rows) {
        EXPECT_EQ(row.value, u"-"_s);
    }
}

TEST(SummaryCards, SixCardsInOrderEachOpeningItsPage)
{
    const std::vector<SummaryCard> cards = summaryCards(kEnglish, DeviceSnapshot {});
    ASSERT_EQ(cards.size(), 6U);
    const QString routes[] = {u"/details/system"_s, u"/details/cpu"_s, u"/details/memory"_s,
                              u"/details/storage"_s, u"/details/battery"_s, u"/details/display"_s};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].route, routes[i]);
        EXPECT_FALSE(cards[i].title.isEmpty());
    }
}

} // namespace
} // namespace brenvik
