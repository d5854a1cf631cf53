#include "scan/storage_view_model.h"

#include "scan/disk_labels.h"
#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::kEnglish;
using testing::kArabic;

const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kSlate(0x64, 0x74, 0x8B);
const QString kLrm(QChar(0x200E));

constexpr std::int64_t kGB = 1024LL * 1024 * 1024;

PhysicalDisk nvmeDisk()
{
    PhysicalDisk d;
    d.deviceId = QStringLiteral("0");
    d.friendlyName = QStringLiteral("Samsung SSD 970 EVO Plus 500GB");
    d.mediaKind = MediaKind::ssd;
    d.busTypeName = QStringLiteral("NVMe");
    d.busTypeCode = 17;
    d.sizeBytes = 500 * kGB;
    return d;
}

PhysicalDisk usbStick()
{
    PhysicalDisk d;
    d.deviceId = QStringLiteral("2");
    d.friendlyName = QStringLiteral("SanDisk Cruzer Blade");
    d.mediaKind = MediaKind::unspecified;
    d.busTypeName = QStringLiteral("USB");
    d.busTypeCode = 7;
    d.sizeBytes = 16 * kGB;
    return d;
}

NvmeHealthLog healthyLog()
{
    NvmeHealthLog log;
    log.availableSpare = 100;
    log.spareThreshold = 10;
    return log;
}

using Tile = DetailTile<StorageTileKind>;

const Tile* tileOf(const DiskCard& card, StorageTileKind kind)
{
    for (const Tile& tile : card.tiles) {
        if (tile.kind == kind) {
            return &tile;
        }
    }
    return nullptr;
}

TEST(StorageViewModel, WhyADiskHasNoHealthFigure)
{
    PhysicalDisk blocked = nvmeDisk();
    blocked.nvmeLogBlocked = true;
    PhysicalDisk blockedAndNeedsAdmin = blocked;
    blockedAndNeedsAdmin.reliabilityNeedsAdmin = true;
    PhysicalDisk silent = nvmeDisk();
    PhysicalDisk usbHddNeedsAdmin = usbStick();
    usbHddNeedsAdmin.mediaKind = MediaKind::hdd;
    usbHddNeedsAdmin.reliabilityNeedsAdmin = true;
    PhysicalDisk usbStickNeedsAdmin = usbStick();
    usbStickNeedsAdmin.reliabilityNeedsAdmin = true;
    PhysicalDisk sdCardSsd = usbStick();
    sdCardSsd.busTypeCode = 12;
    sdCardSsd.mediaKind = MediaKind::ssd;
    sdCardSsd.reliabilityNeedsAdmin = true;
    PhysicalDisk measured = nvmeDisk();
    measured.wearPercent = 3;

    const struct {
        const char* name;
        PhysicalDisk disk;
        std::optional<HealthUnavailableReason> reason;
    } cases[] = {
        {"driver blocks the log", blocked, HealthUnavailableReason::nvmeDriverBlocks},
        {"admin first", blockedAndNeedsAdmin, HealthUnavailableReason::needsAdmin},
        {"internal, nothing reported", silent, HealthUnavailableReason::notReported},
        {"USB hard disk", usbHddNeedsAdmin, HealthUnavailableReason::needsAdmin},
        {"USB stick", usbStick(), HealthUnavailableReason::externalDisk},
        {"USB stick, admin would not help", usbStickNeedsAdmin, HealthUnavailableReason::externalDisk},
        {"SD bus", sdCardSsd, HealthUnavailableReason::externalDisk},
        {"has a figure", measured, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(healthUnavailableReason(c.disk), c.reason) << c.name;
    }
}

TEST(StorageViewModel, DiskIconsShowTheKindOfDrive)
{
    PhysicalDisk hdd = usbStick();
    hdd.busTypeCode = 11;
    hdd.mediaKind = MediaKind::hdd;
    PhysicalDisk usbHdd = usbStick();
    usbHdd.mediaKind = MediaKind::hdd;
    EXPECT_EQ(diskIcon(nvmeDisk()), DetailIcon::disk);
    EXPECT_EQ(diskIcon(hdd), DetailIcon::hardDisk);
    EXPECT_EQ(diskIcon(usbStick()), DetailIcon::externalDrive);
    EXPECT_EQ(diskIcon(usbHdd), DetailIcon::externalDrive) << "it comes and goes with the customer";
}

TEST(StorageViewModel, ControllerDriverBlockingTheNvmeLog)
{
    PhysicalDisk disk = nvmeDisk();
    disk.nvmeLogBlocked = true;
    const DiskCard card = diskCard(disk, true, kEnglish);
    EXPECT_EQ(card.title, QStringLiteral("Samsung SSD 970 EVO Plus 500GB — 500.0 GB"));
    EXPECT_EQ(card.icon, DetailIcon::disk);
    EXPECT_EQ(card.verdictLabel, QStringLiteral("Not judged — no measurement"));
    EXPECT_EQ(card.verdictColor, kSlate);
    const Tile& health = card.tiles.front();
    EXPECT_EQ(health.value, QStringLiteral("Unavailable"));
    EXPECT_EQ(health.accent, kSlate);
    EXPECT_EQ(health.note, QStringLiteral("The storage controller driver (e.g. Intel RST) does not allow reading the NVMe "
                                          "health log — the standard Windows driver does"));
    EXPECT_EQ(card.tiles[1].value, QStringLiteral("SSD / NVMe"));
    EXPECT_EQ(card.tiles.size(), 2u);
    EXPECT_TRUE(card.showsSmartUnsupported);
    EXPECT_FALSE(card.showsNvmeSource);
    EXPECT_FALSE(card.showsAdminNote) << "the program runs as administrator";
    EXPECT_TRUE(diskCard(disk, false, kEnglish).showsAdminNote);
}

TEST(StorageViewModel, UsbStickWithoutHealthNeedsNoAdministrator)
{
    const DiskCard card = diskCard(usbStick(), false, kEnglish);
    EXPECT_EQ(card.tiles[0].note, QStringLiteral("External disk with no health data — not counted in the laptop's grade"));
    EXPECT_EQ(card.tiles[1].value, QStringLiteral("Unspecified / USB"));
    EXPECT_FALSE(card.showsAdminNote);
    EXPECT_FALSE(card.showsSmartUnsupported);
}

TEST(StorageViewModel, EachDiskColouredByItsOwnFigure)
{
    PhysicalDisk usb = usbStick();
    usb.mediaKind = MediaKind::ssd;
    usb.wearPercent = 60;
    PhysicalDisk internal = nvmeDisk();
    internal.wearPercent = 5;
    StorageInfo storage;
    storage.disks = {usb, internal};
    const StorageDetails details = storageDetails(storage, true, kEnglish);
    ASSERT_EQ(details.disks.size(), 2u);
    EXPECT_EQ(details.disks[0].tiles[0].value, QStringLiteral("40%"));
    EXPECT_EQ(details.disks[0].tiles[0].accent, kRed);
    EXPECT_EQ(details.disks[0].tiles[0].note, QString());
    EXPECT_EQ(details.disks[1].tiles[0].value, QStringLiteral("95%"));
    EXPECT_EQ(details.disks[1].tiles[0].accent, kGreen);
    EXPECT_EQ(tileOf(details.disks[1], StorageTileKind::cellWear)->value, QStringLiteral("5% used"));
    EXPECT_EQ(tileOf(details.disks[0], StorageTileKind::cellWear)->accent, std::nullopt);
}

TEST(StorageViewModel, CriticalWarningBits)
{
    const struct {
        std::int64_t bits;
        std::vector<NvmeCriticalFlag> flags;
        const char* text;
        QColor color;
    } cases[] = {
        {0x02, {NvmeCriticalFlag::temperature}, "Temperature outside operating limits", kAmber},
        {0x08, {NvmeCriticalFlag::readOnly}, "Drive is in read-only mode", kRed},
        {0x04, {NvmeCriticalFlag::reliabilityDegraded}, "Reliability degraded by internal errors", kRed},
        {0x10, {NvmeCriticalFlag::volatileBackupFailed}, "Volatile memory backup failed", kAmber},
        {0x1F,
         {NvmeCriticalFlag::spareBelowThreshold, NvmeCriticalFlag::temperature, NvmeCriticalFlag::reliabilityDegraded,
          NvmeCriticalFlag::readOnly, NvmeCriticalFlag::volatileBackupFailed},
         "Spare below the danger threshold\nTemperature outside operating limits\nReliability degraded by internal errors\n"
         "Drive is in read-only mode\nVolatile memory backup failed",
         kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        PhysicalDisk disk = nvmeDisk();
        disk.nvmeHealth = healthyLog();
        disk.nvmeHealth->criticalWarning = c.bits;
        EXPECT_EQ(nvmeCriticalFlags(*disk.nvmeHealth), c.flags);
        const DiskCard card = diskCard(disk, true, kEnglish);
        const Tile* warning = tileOf(card, StorageTileKind::criticalWarning);
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->value, QString::fromUtf8(c.text));
        EXPECT_EQ(warning->accent, c.color);
        EXPECT_TRUE(card.showsNvmeSource);
    }
    PhysicalDisk calm = nvmeDisk();
    calm.nvmeHealth = healthyLog();
    EXPECT_EQ(tileOf(diskCard(calm, true, kEnglish), StorageTileKind::criticalWarning), nullptr);
}

TEST(StorageViewModel, SpareBelowThresholdWithoutTheWarningBit)
{
    PhysicalDisk disk = nvmeDisk();
    disk.nvmeHealth = healthyLog();
    disk.nvmeHealth->availableSpare = 5;
    disk.nvmeHealth->spareThreshold = 10;
    EXPECT_EQ(nvmeCriticalFlags(*disk.nvmeHealth), std::vector<NvmeCriticalFlag> {NvmeCriticalFlag::spareBelowThreshold});
    const DiskCard card = diskCard(disk, true, kEnglish);
    EXPECT_EQ(tileOf(card, StorageTileKind::criticalWarning)->accent, kRed);
    const Tile* spare = tileOf(card, StorageTileKind::availableSpare);
    EXPECT_EQ(spare->value, QStringLiteral("5%"));
    EXPECT_EQ(spare->note, QStringLiteral("Danger threshold ") + kLrm + QStringLiteral("10%") + kLrm);
    EXPECT_EQ(spare->accent, kRed);

    disk.nvmeHealth->availableSpare = 10;
    EXPECT_EQ(tileOf(diskCard(disk, true, kEnglish), StorageTileKind::availableSpare)->accent, std::nullopt);
    disk.nvmeHealth->spareThreshold = std::nullopt;
    EXPECT_EQ(tileOf(diskCard(disk, true, kEnglish), StorageTileKind::availableSpare)->note, QString());
}

TEST(StorageViewModel, NvmeCountersAndDataVolumes)
{
    PhysicalDisk disk = nvmeDisk();
    NvmeHealthLog log = healthyLog();
    log.dataUnitsWritten = 1000;
    log.dataUnitsRead = 2048;
    log.unsafeShutdowns = 42;
    log.powerCycles = 1200;
    log.mediaErrors = 3;
    log.warningTempMinutes = 100;
    log.criticalTempMinutes = 5;
    disk.nvmeHealth = log;
    const DiskCard card = diskCard(disk, true, kEnglish);
    // 1,000 units of 512,000 bytes: 512,000,000 / 1024² = 488.28 MB; 2,048 units: 1,048,576,000 bytes = 1000 MB.
    EXPECT_EQ(tileOf(card, StorageTileKind::dataWritten)->value, QStringLiteral("488.3 MB"));
    EXPECT_EQ(tileOf(card, StorageTileKind::dataWritten)->note, QStringLiteral("Read ") + kLrm + QStringLiteral("1000.0 MB") + kLrm);
    EXPECT_EQ(tileOf(card, StorageTileKind::unsafeShutdowns)->value, QStringLiteral("42"));
    EXPECT_EQ(tileOf(card, StorageTileKind::unsafeShutdowns)->note, QStringLiteral("out of 1200 power-ons"));
    EXPECT_EQ(tileOf(card, StorageTileKind::mediaErrors)->accent, kAmber);
    EXPECT_EQ(tileOf(card, StorageTileKind::mediaErrors)->note,
              QStringLiteral("Data the drive could not recover — back up important files"));
    const Tile* hot = tileOf(card, StorageTileKind::timeAboveWarning);
    EXPECT_EQ(hot->value, QStringLiteral("1h 45m"));
    EXPECT_EQ(hot->note, QStringLiteral("5m of it above critical"));
    EXPECT_EQ(hot->accent, kAmber);

    log.dataUnitsWritten = 18014398509482;
    log.dataUnitsRead = 18014398509481;
    log.mediaErrors = 0;
    log.criticalTempMinutes = 0;
    log.warningTempMinutes = 0;
    log.powerCycles = std::nullopt;
    disk.nvmeHealth = log;
    const DiskCard limits = diskCard(disk, true, kEnglish);
    EXPECT_EQ(tileOf(limits, StorageTileKind::dataWritten), nullptr) << "a byte count past 64 bits is unknown";
    EXPECT_EQ(tileOf(limits, StorageTileKind::mediaErrors)->accent, std::nullopt);
    EXPECT_EQ(tileOf(limits, StorageTileKind::mediaErrors)->note, QString());
    EXPECT_EQ(tileOf(limits, StorageTileKind::unsafeShutdowns)->note, QString());
    EXPECT_EQ(tileOf(limits, StorageTileKind::timeAboveWarning), nullptr);
}

TEST(StorageViewModel, OneErrorTileTheFirstThatApplies)
{
    const struct {
        const char* name;
        std::optional<std::int64_t> readTotal, writeTotal, readUncorrected, writeUncorrected, readCorrected, writeCorrected;
        const char* label;
        const char* value;
        std::optional<QColor> color;
    } cases[] = {
        {"uncorrected", 9, 9, 2, std::nullopt, 4, 4, "Uncorrected errors", "2 read / 0 write", kRed},
        {"totals only", 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Reported errors",
         "3 read / 0 write", kAmber},
        {"corrected", 5, 1, 0, 0, 5, 1, "Errors corrected by ECC", "5 read / 1 write", std::nullopt},
        {"a zero uncorrected count is a breakdown", 5, 0, 0, std::nullopt, std::nullopt, std::nullopt, nullptr, nullptr,
         std::nullopt},
        {"nothing", 0, 0, 0, 0, 0, 0, nullptr, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicalDisk disk = nvmeDisk();
        disk.readErrorsTotal = c.readTotal;
        disk.writeErrorsTotal = c.writeTotal;
        disk.readErrorsUncorrected = c.readUncorrected;
        disk.writeErrorsUncorrected = c.writeUncorrected;
        disk.readErrorsCorrected = c.readCorrected;
        disk.writeErrorsCorrected = c.writeCorrected;
        const DiskCard card = diskCard(disk, true, kEnglish);
        const Tile* errors = tileOf(card, StorageTileKind::errors);
        if (c.label == nullptr) {
            EXPECT_EQ(errors, nullptr);
            continue;
        }
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(errors->label, QString::fromUtf8(c.label));
        EXPECT_EQ(errors->value, QString::fromUtf8(c.value));
        EXPECT_EQ(errors->accent, c.color);
    }
}

TEST(StorageViewModel, TemperatureLimitsFollowTheMedia)
{
    const struct {
        MediaKind kind;
        std::int64_t celsius;
        std::optional<QColor> color;
    } cases[] = {
        {MediaKind::ssd, 70, std::nullopt}, {MediaKind::ssd, 71, kAmber}, {MediaKind::ssd, 80, kAmber},
        {MediaKind::ssd, 81, kRed},         {MediaKind::hdd, 50, std::nullopt}, {MediaKind::hdd, 51, kAmber},
        {MediaKind::hdd, 61, kRed},         {MediaKind::unspecified, 55, kAmber}, {MediaKind::scm, 75, kAmber},
    };
    for (const auto& c : cases) {
        PhysicalDisk disk = nvmeDisk();
        disk.mediaKind = c.kind;
        disk.temperatureC = c.celsius;
        EXPECT_EQ(tileOf(diskCard(disk, true, kEnglish), StorageTileKind::temperature)->accent, c.color)
            << static_cast<int>(c.kind) << " at " << c.celsius;
    }
    PhysicalDisk disk = nvmeDisk();
    disk.temperatureC = 38;
    disk.temperatureMaxC = 71;
    const DiskCard card = diskCard(disk, true, kEnglish);
    const Tile* temperature = tileOf(card, StorageTileKind::temperature);
    EXPECT_EQ(temperature->value, QStringLiteral("38°C"));
    EXPECT_EQ(temperature->note, QStringLiteral("Max 71°C"));
}

TEST(StorageViewModel, SpindleHoursAndFirmware)
{
    PhysicalDisk hdd = nvmeDisk();
    hdd.mediaKind = MediaKind::hdd;
    hdd.busTypeName = QStringLiteral("SATA");
    hdd.busTypeCode = 11;
    hdd.spindleRpm = 5400;
    hdd.powerOnHours = 20001;
    hdd.firmwareVersion = QStringLiteral("2BA30001");
    const DiskCard card = diskCard(hdd, true, kEnglish);
    EXPECT_EQ(card.icon, DetailIcon::hardDisk);
    EXPECT_EQ(tileOf(card, StorageTileKind::spindleSpeed)->value, QStringLiteral("5400 RPM"));
    EXPECT_EQ(tileOf(card, StorageTileKind::powerOnHours)->value, QStringLiteral("20001 h (~833 days)"));
    EXPECT_EQ(tileOf(card, StorageTileKind::powerOnHours)->note, QStringLiteral("Old disk"));
    EXPECT_EQ(card.tiles.back().value, QStringLiteral("2BA30001"));
    EXPECT_EQ(card.tiles.back().kind, StorageTileKind::firmware);
    EXPECT_FALSE(card.showsSmartUnsupported) << "not an NVMe bus";

    hdd.powerOnHours = 20000;
    hdd.spindleRpm = 0;
    const DiskCard younger = diskCard(hdd, true, kEnglish);
    EXPECT_EQ(tileOf(younger, StorageTileKind::powerOnHours)->note, QString());
    EXPECT_EQ(tileOf(younger, StorageTileKind::spindleSpeed), nullptr);
    PhysicalDisk ssd = nvmeDisk();
    ssd.spindleRpm = 7200;
    EXPECT_EQ(tileOf(diskCard(ssd, true, kEnglish), StorageTileKind::spindleSpeed), nullptr) << "only hard disks spin";
}

TEST(StorageViewModel, SmartLinesNameTheirIdInHexadecimal)
{
    PhysicalDisk disk = nvmeDisk();
    disk.busTypeName = QStringLiteral("SATA");
    disk.smartAttributes = {{197, QStringLiteral("Current Pending Sector Count"), 100, 98, 8, QStringLiteral("000000000008")},
                            {9, QStringLiteral("Power-On Hours"), 95, 95, 20461, QStringLiteral("000000004FED")}};
    const DiskCard card = diskCard(disk, true, kEnglish);
    ASSERT_EQ(card.smartLines.size(), 2u);
    EXPECT_EQ(card.smartLines[0], (SmartLine {QStringLiteral("Current Pending Sector Count (0xc5)"), QStringLiteral("Value 100"),
                                              QStringLiteral("Worst 98"), QStringLiteral("8"),
                                              QStringLiteral("Raw: 000000000008")}));
    EXPECT_EQ(card.smartLines[1].name, QStringLiteral("Power-On Hours (0x9)"));
}

TEST(StorageViewModel, VolumeCards)
{
    const struct {
        LogicalVolume volume;
        const char* title;
        const char* summary;
        bool nearlyFull;
        double fraction;
        const char* used;
    } cases[] = {
        {{QStringLiteral("C"), QStringLiteral("Windows"), QStringLiteral("NTFS"), 100 * kGB, 5 * kGB, {}}, "C:\\ (Windows)",
         "NTFS — 5.0 GB free of 100.0 GB", true, 0.95, "95.0% used"},
        {{QStringLiteral("D"), QString(), QString(), 200 * kGB, 20 * kGB, {}}, "D:\\", "? — 20.0 GB free of 200.0 GB", false, 0.9,
         "90.0% used"},
        {{QString(), QStringLiteral("Recovery"), QStringLiteral("NTFS"), 0, 0, {}}, "Recovery", "NTFS — 0 B free of 0 B", false,
         0.0, "0.0% used"},
        {{QString(), QString(), QStringLiteral("FAT32"), 1 * kGB, 2 * kGB, {}}, "Volume", "FAT32 — 2.0 GB free of 1.0 GB", false,
         0.0, "0.0% used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const VolumeCard card = volumeCard(c.volume, kEnglish);
        EXPECT_EQ(card.title, QString::fromUtf8(c.title));
        EXPECT_EQ(card.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(card.nearlyFull, c.nearlyFull);
        EXPECT_DOUBLE_EQ(card.usedFraction, c.fraction);
        EXPECT_EQ(card.usedText, QString::fromUtf8(c.used));
    }
    const VolumeCard arabic = volumeCard(cases[0].volume, kArabic);
    EXPECT_EQ(arabic.usedText, QStringLiteral("مستخدم 95.0%"));
    // The sizes and the drive's path keep their order beside the Arabic words.
    EXPECT_EQ(arabic.summary, QStringLiteral("NTFS — ") + kLrm + QStringLiteral("5.0 GB") + kLrm + QStringLiteral(" متاح من ")
                                  + kLrm + QStringLiteral("100.0 GB") + kLrm);
    EXPECT_EQ(arabic.title, kLrm + QStringLiteral("C:\\") + kLrm + QStringLiteral(" (Windows)"));
}

TEST(StorageViewModel, PageWithNothingOrOnlyVolumes)
{
    EXPECT_TRUE(storageDetails(StorageInfo {}, true, kEnglish).empty);
    StorageInfo onlyVolumes;
    onlyVolumes.volumes = {{QStringLiteral("C"), QString(), QStringLiteral("NTFS"), 10 * kGB, 5 * kGB, {}}};
    const StorageDetails details = storageDetails(onlyVolumes, true, kEnglish);
    EXPECT_FALSE(details.empty);
    EXPECT_TRUE(details.disks.empty());
    EXPECT_EQ(details.volumes.size(), 1u);
}

TEST(StorageViewModel, LabelsOfKindsAndVerdicts)
{
    EXPECT_EQ(mediaKindLabel(MediaKind::hdd, kEnglish), QStringLiteral("Mechanical HDD"));
    EXPECT_EQ(mediaKindLabel(MediaKind::scm, kArabic), QStringLiteral("SCM"));
    EXPECT_EQ(mediaKindLabel(MediaKind::ssd, kArabic), QStringLiteral("SSD"));
    const struct {
        DiskVerdict verdict;
        QString english;
        QString arabic;
    } labels[] = {
        {DiskVerdict::healthy, QStringLiteral("Healthy"), QStringLiteral("سليم")},
        {DiskVerdict::slow, QStringLiteral("Slow HDD"), QStringLiteral("HDD بطيء")},
        {DiskVerdict::warning, QStringLiteral("Warning"), QStringLiteral("تحذير")},
        {DiskVerdict::failing, QStringLiteral("Danger — back up your data!"), QStringLiteral("خطر — انسخ بياناتك!")},
        {DiskVerdict::unmeasured, QStringLiteral("Not judged — no measurement"), QStringLiteral("غير محكوم — بلا قياس")},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(diskVerdictLabel(l.verdict, kEnglish), l.english);
        EXPECT_EQ(diskVerdictLabel(l.verdict, kArabic), l.arabic);
    }
    const std::pair<DiskVerdict, QColor> colours[] = {{DiskVerdict::healthy, kGreen}, {DiskVerdict::slow, kAmber},
                                                       {DiskVerdict::warning, kAmber}, {DiskVerdict::failing, kRed},
                                                       {DiskVerdict::unmeasured, kSlate}};
    for (const auto& [verdict, colour] : colours) {
        EXPECT_EQ(diskVerdictColor(verdict), colour) << static_cast<int>(verdict);
    }
}

} // namespace
} // namespace brenvik
