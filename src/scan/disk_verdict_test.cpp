#include "scan/disk_verdict.h"
#include "scan/scan_test_support.h"
#include "scan/storage_info.h"

#include <gtest/gtest.h>

#include <functional>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::j;

SmartAttribute attribute(std::int64_t id, std::int64_t raw)
{
    return { id, smartAttributeName(id), 100, 100, raw, {} };
}

NvmeHealthLog nvme(std::int64_t warning = 0, std::optional<std::int64_t> media = 0, std::optional<std::int64_t> spare = 100,
    std::optional<std::int64_t> threshold = 10)
{
    NvmeHealthLog log;
    log.criticalWarning = warning;
    log.mediaErrors = media;
    log.availableSpare = spare;
    log.spareThreshold = threshold;
    return log;
}

struct Case {
    const char* what;
    std::function<void(PhysicalDisk&)> change;
    DiskVerdict verdict;
    std::optional<std::int64_t> health;
};

TEST(DiskVerdict, Table)
{
    const Case cases[] = {
        { "nothing measured", [](PhysicalDisk&) {}, DiskVerdict::unmeasured, std::nullopt },
        { "a Healthy status alone measures nothing", [](PhysicalDisk& d) { d.healthStatus = u"Healthy"_s; },
            DiskVerdict::unmeasured, std::nullopt },
        { "a missing health status is unmeasured, not healthy",
            [](PhysicalDisk& d) { d.healthStatus = diskHealthStatusText(Json()); }, DiskVerdict::unmeasured, std::nullopt },
        { "only the highest temperature known", [](PhysicalDisk& d) { d.temperatureMaxC = 70; }, DiskVerdict::unmeasured,
            std::nullopt },
        { "only corrected errors known", [](PhysicalDisk& d) { d.readErrorsCorrected = 12; }, DiskVerdict::unmeasured,
            std::nullopt },
        { "a cool SSD with wear", [](PhysicalDisk& d) { d.mediaKind = MediaKind::ssd, d.temperatureC = 38, d.wearPercent = 3; },
            DiskVerdict::healthy, 97 },
        { "Windows says Unhealthy", [](PhysicalDisk& d) { d.healthStatus = u"Unhealthy"_s; }, DiskVerdict::failing, 5 },
        { "the drive predicts its failure", [](PhysicalDisk& d) { d.smartPredictFailure = true; }, DiskVerdict::failing, 5 },
        { "operational status 7",
            [](PhysicalDisk& d) {
                d.operationalStatus = { 2, 7 };
            },
            DiskVerdict::failing, 5 },
        { "NVMe spare below threshold", [](PhysicalDisk& d) { d.nvmeHealth = nvme(0, 0, 5, 10); }, DiskVerdict::failing, 5 },
        { "NVMe read-only bit", [](PhysicalDisk& d) { d.nvmeHealth = nvme(0x08); }, DiskVerdict::failing, 5 },
        { "two pending-sector entries",
            [](PhysicalDisk& d) {
                d.smartAttributes = { attribute(197, 8), attribute(197, 2) };
            },
            DiskVerdict::failing, 40 },
        { "reallocated and uncorrectable sectors",
            [](PhysicalDisk& d) {
                d.smartAttributes = { attribute(5, 120), attribute(198, 8), attribute(199, 0) };
            },
            DiskVerdict::failing, 40 },
        { "an uncorrected read error", [](PhysicalDisk& d) { d.readErrorsUncorrected = 1, d.writeErrorsUncorrected = 0; },
            DiskVerdict::failing, 20 },
        { "errors reported, none uncorrected",
            [](PhysicalDisk& d) { d.readErrorsTotal = 3, d.readErrorsUncorrected = 0, d.writeErrorsUncorrected = 0; },
            DiskVerdict::healthy, 100 },
        { "errors reported without a breakdown", [](PhysicalDisk& d) { d.readErrorsTotal = 3; }, DiskVerdict::warning, 90 },
        { "operational status 13", [](PhysicalDisk& d) { d.operationalStatus = { 13 }; }, DiskVerdict::warning, 60 },
        { "NVMe media errors", [](PhysicalDisk& d) { d.nvmeHealth = nvme(0, 4); }, DiskVerdict::warning, 60 },
        { "NVMe temperature bit", [](PhysicalDisk& d) { d.nvmeHealth = nvme(0x02); }, DiskVerdict::warning, 75 },
        { "NVMe backup bit", [](PhysicalDisk& d) { d.nvmeHealth = nvme(0x10); }, DiskVerdict::warning, 60 },
        { "an SSD at 75 °C is warm", [](PhysicalDisk& d) { d.mediaKind = MediaKind::ssd, d.temperatureC = 75; },
            DiskVerdict::warning, 75 },
        { "an SSD at 81 °C is hot", [](PhysicalDisk& d) { d.mediaKind = MediaKind::ssd, d.temperatureC = 81; },
            DiskVerdict::warning, 50 },
        { "an HDD at 61 °C is hot", [](PhysicalDisk& d) { d.mediaKind = MediaKind::hdd, d.temperatureC = 61; },
            DiskVerdict::warning, 50 },
        { "an HDD at 50 °C is neither", [](PhysicalDisk& d) { d.mediaKind = MediaKind::hdd, d.temperatureC = 50; },
            DiskVerdict::healthy, 100 },
        { "worn past 80 %", [](PhysicalDisk& d) { d.wearPercent = 85; }, DiskVerdict::warning, 15 },
        { "a reported-uncorrectable count", [](PhysicalDisk& d) { d.smartAttributes = { attribute(187, 2) }; },
            DiskVerdict::warning, 80 },
        { "CRC errors only cost health", [](PhysicalDisk& d) { d.smartAttributes = { attribute(199, 40) }; },
            DiskVerdict::healthy, 95 },
        { "a 5400 rpm HDD", [](PhysicalDisk& d) { d.mediaKind = MediaKind::hdd, d.spindleRpm = 5400, d.powerOnHours = 100; },
            DiskVerdict::slow, 100 },
        { "a 5400 rpm HDD that Windows marks Warning is a warning, not merely slow",
            [](PhysicalDisk& d) { d.mediaKind = MediaKind::hdd, d.spindleRpm = 5400, d.healthStatus = u"Warning"_s; },
            DiskVerdict::warning, 70 },
        { "a 7200 rpm HDD that Windows marks Warning",
            [](PhysicalDisk& d) { d.mediaKind = MediaKind::hdd, d.spindleRpm = 7200, d.healthStatus = u"WARNING"_s; },
            DiskVerdict::warning, 70 },
        { "a spindle speed of 0 is not slow",
            [](PhysicalDisk& d) { d.mediaKind = MediaKind::hdd, d.spindleRpm = 0, d.powerOnHours = 1; }, DiskVerdict::healthy,
            100 },
        { "an SSD reporting 5400 rpm is not slow",
            [](PhysicalDisk& d) { d.mediaKind = MediaKind::ssd, d.spindleRpm = 5400, d.powerOnHours = 1; }, DiskVerdict::healthy,
            100 },
        { "many penalties stop at 0",
            [](PhysicalDisk& d) {
                d.smartAttributes
                    = { attribute(5, 1), attribute(187, 1), attribute(196, 1), attribute(197, 1), attribute(198, 1) };
            },
            DiskVerdict::failing, 0 },
        { "an absurd wear figure", [](PhysicalDisk& d) { d.wearPercent = std::numeric_limits<std::int64_t>::min(); },
            DiskVerdict::healthy, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicalDisk disk;
        c.change(disk);
        EXPECT_EQ(diskVerdict(disk), c.verdict);
        EXPECT_EQ(diskHealthPercent(disk), c.health);
    }
}

TEST(StorageReaders, BusTypeMediaKindAndHealthStatus)
{
    const std::pair<const char*, QString> buses[] = {
        { "17", u"NVMe"_s },
        { R"("17")", u"NVMe"_s },
        { R"("RAID")", u"RAID"_s },
        { "14", u"14"_s },
        { "11", u"SATA"_s },
        { "7", u"USB"_s },
        { "0", u"0"_s },
        { "null", u""_s },
    };
    for (const auto& [value, label] : buses) {
        SCOPED_TRACE(value);
        EXPECT_EQ(busTypeLabel(j(value)), label);
    }
    const std::pair<const char*, MediaKind> kinds[] = {
        { "3", MediaKind::hdd },
        { "4", MediaKind::ssd },
        { "5", MediaKind::scm },
        { "0", MediaKind::unspecified },
        { R"("SSD")", MediaKind::ssd },
        { R"("4")", MediaKind::unspecified },
        { "null", MediaKind::unspecified },
    };
    for (const auto& [value, kind] : kinds) {
        SCOPED_TRACE(value);
        EXPECT_EQ(mediaKindFrom(j(value)), kind);
    }
    const std::pair<const char*, QString> health[] = {
        { "0", u"Healthy"_s },
        { "1", u"Warning"_s },
        { R"("2")", u"Unhealthy"_s },
        { "5", u"Unknown"_s },
        { R"("Healthy")", u"Healthy"_s },
        { "null", u"Unknown"_s },
    };
    for (const auto& [value, text] : health) {
        SCOPED_TRACE(value);
        EXPECT_EQ(diskHealthStatusText(j(value)), text);
    }
}

} // namespace
} // namespace brenvik
