#include "scan/scan_test_support.h"

#include "scan/storage_parser.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::j;

StorageInfo parseStorage(const char* reply, bool elevated = false, const NvmeHealthMap& nvme = {})
{
    return parseDisks(j(reply), elevated, {}, nvme, {});
}

QByteArray pageWith(std::size_t offset, char value)
{
    QByteArray page(512, '\0');
    page[static_cast<qsizetype>(offset)] = value;
    return page;
}

TEST(StorageParser, NvmeDiskIds)
{
    EXPECT_EQ(nvmeDiskIds(j(R"({"disks": [{"DeviceId": "0", "BusType": 17}, {"DeviceId": "1", "BusType": "NVMe"},
        {"DeviceId": "2", "BusType": "17"}, {"DeviceId": "3", "BusType": 11}, {"DeviceId": "", "BusType": 17},
        {"DeviceId": 4, "BusType": "nvme"}]})")),
        (QStringList { u"0"_s, u"1"_s, u"2"_s, u"4"_s }));
    EXPECT_TRUE(nvmeDiskIds(j(R"({"disks": "none"})")).empty());
}

TEST(StorageParser, DiskFields)
{
    const StorageInfo storage = parseStorage(R"({"disks": [
        {"DeviceId": "0", "FriendlyName": "WDC WD10SPZX", "MediaType": 3, "BusType": "11", "Size": "1,000,204,886,016",
         "HealthStatus": 1, "OperationalStatus": [2, "3", "x"], "SpindleSpeed": 5400, "SerialNumber": " WD-WX41A "},
        {"DeviceId": "1", "BusType": "RAID", "OperationalStatus": 2, "SpindleSpeed": 30001, "HealthStatus": "Healthy"},
        {"DeviceId": "2", "BusType": 14, "SpindleSpeed": 0},
        {"DeviceId": "3", "BusType": 7, "MediaType": 0}]})");
    ASSERT_EQ(storage.disks.size(), 4u);
    const PhysicalDisk& hdd = storage.disks[0];
    EXPECT_EQ(hdd.mediaKind, MediaKind::hdd);
    EXPECT_EQ(hdd.busTypeName, u"SATA"_s);
    EXPECT_EQ(hdd.busTypeCode, 11);
    EXPECT_EQ(hdd.sizeBytes, 1000204886016);
    EXPECT_EQ(hdd.healthStatus, u"Warning"_s);
    EXPECT_EQ(hdd.operationalStatus, (std::vector<std::int64_t> { 2, 3 }));
    EXPECT_EQ(hdd.spindleRpm, 5400);
    EXPECT_EQ(hdd.serialNumber, u"WD-WX41A"_s);
    EXPECT_TRUE(hdd.reliabilityNeedsAdmin);
    EXPECT_EQ(storage.disks[1].busTypeName, u"RAID"_s);
    EXPECT_EQ(storage.disks[1].busTypeCode, 0);
    EXPECT_EQ(storage.disks[1].operationalStatus, std::vector<std::int64_t> { 2 });
    EXPECT_EQ(storage.disks[1].spindleRpm, std::nullopt);
    EXPECT_EQ(storage.disks[1].healthStatus, u"Healthy"_s);
    EXPECT_EQ(storage.disks[2].busTypeName, u"14"_s);
    EXPECT_EQ(storage.disks[2].spindleRpm, 0);
    EXPECT_EQ(storage.disks[2].healthStatus, u"Unknown"_s);
    EXPECT_EQ(internalDisks(storage).size(), 3u);
}

TEST(StorageParser, ReliabilityAndNvmeReadings)
{
    const char* reply = R"({"disks": [
        {"DeviceId": "0", "MediaType": 4, "BusType": 17},
        {"DeviceId": "1", "MediaType": 3, "BusType": 11},
        {"DeviceId": "2", "MediaType": 4, "BusType": 17}],
      "reliab": [
        {"DeviceId": "0", "Wear": 9, "Temperature": 41, "TemperatureMax": 0, "PowerOnHours": 100},
        {"DeviceId": "1", "Wear": 0, "Temperature": 0, "TemperatureMax": 49, "PowerOnHours": "26,118",
         "ReadErrorsTotal": "", "ReadErrorsUncorrected": 0, "WriteErrorsCorrected": 3},
        {"DeviceId": "1", "Wear": 0, "Temperature": 39},
        {"DeviceId": "", "Wear": 50}]})";

    QByteArray zeroKelvin = pageWith(5, 7);
    zeroKelvin[128] = 0x10;
    const NvmeHealthMap nvme = {
        { u"0"_s, NvmeHealthResult { NvmeLogStatus::ok, zeroKelvin } },
        { u"2"_s, NvmeHealthResult { NvmeLogStatus::unsupported, std::nullopt } },
    };
    const StorageInfo storage = parseStorage(reply, false, nvme);
    const PhysicalDisk& logged = storage.disks[0];
    ASSERT_TRUE(logged.nvmeHealth);
    EXPECT_EQ(logged.wearPercent, 7);
    EXPECT_EQ(logged.temperatureC, 41);
    EXPECT_EQ(logged.temperatureMaxC, std::nullopt);
    EXPECT_EQ(logged.powerOnHours, 16);
    EXPECT_FALSE(logged.nvmeLogBlocked);
    EXPECT_FALSE(logged.reliabilityNeedsAdmin);

    const PhysicalDisk& hdd = storage.disks[1];
    EXPECT_EQ(hdd.wearPercent, std::nullopt);
    EXPECT_EQ(hdd.temperatureC, 39);
    EXPECT_EQ(hdd.powerOnHours, std::nullopt);
    EXPECT_EQ(hdd.readErrorsTotal, std::nullopt);

    const PhysicalDisk& blocked = storage.disks[2];
    EXPECT_FALSE(blocked.nvmeHealth);
    EXPECT_TRUE(blocked.nvmeLogBlocked);
    EXPECT_TRUE(blocked.reliabilityNeedsAdmin);
    EXPECT_FALSE(parseStorage(reply, true, nvme).disks[2].reliabilityNeedsAdmin);

    const StorageInfo zeroPage
        = parseStorage(reply, false, { { u"0"_s, NvmeHealthResult { NvmeLogStatus::ok, QByteArray(512, '\0') } } });
    EXPECT_FALSE(zeroPage.disks[0].nvmeHealth);
    EXPECT_EQ(zeroPage.disks[0].wearPercent, 9);
}

TEST(StorageParser, VolumesFindTheirDisk)
{
    const StorageInfo storage = parseStorage(R"({
        "partitions": [{"DriveLetter": "c ", "DiskNumber": 0}, {"DriveLetter": "D", "DiskNumber": "1"},
                       {"DriveLetter": "D", "DiskNumber": 2}, {"DriveLetter": "E"}, {"DriveLetter": "FG", "DiskNumber": 3}],
        "volumes": [{"DriveLetter": "C", "FileSystemLabel": "Windows", "VolumeName": "ignored", "FileSystem": "NTFS",
                     "Size": 1000, "FreeSpace": 100, "SizeRemaining": 999},
                    {"DriveLetter": "d", "FileSystemLabel": null, "VolumeName": "Data", "Size": 10, "SizeRemaining": 4},
                    {"DriveLetter": "E"}, {"DriveLetter": ""}]})");
    ASSERT_EQ(storage.volumes.size(), 4u);
    EXPECT_EQ(storage.volumes[0], (LogicalVolume { u"C"_s, u"Windows"_s, u"NTFS"_s, 1000, 100, u"0"_s }));
    EXPECT_EQ(storage.volumes[1].label, u"Data"_s);
    EXPECT_EQ(storage.volumes[1].freeBytes, 4);
    EXPECT_EQ(storage.volumes[1].diskNumber, u"2"_s);
    EXPECT_EQ(storage.volumes[2].diskNumber, std::nullopt);
    EXPECT_EQ(storage.volumes[3].diskNumber, std::nullopt);
}

} // namespace
} // namespace brenvik
