#include "scan/nvme_health_log.h"
#include "scan/scan_test_support.h"
#include "scan/smart_attributes.h"
#include "system/probe_errors.h"

#include <gtest/gtest.h>

#include <array>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::j;

// A VendorSpecific block: two revision bytes, then 12-byte entries of id,
// two flag bytes, current, worst, six raw bytes and one reserved byte.
Json block(const std::vector<std::array<int, 12>>& entries, std::size_t size = 362)
{
    Json bytes = Json::array();
    bytes.push_back(16);
    bytes.push_back(0);
    for (const auto& entry : entries) {
        for (int b : entry) {
            bytes.push_back(b);
        }
    }
    while (bytes.size() < size) {
        bytes.push_back(0);
    }
    return bytes;
}

TEST(SmartAttributes, ReadsEntriesUntilAnEmptyId)
{
    const Json data = block({
        { 5, 51, 0, 100, 100, 0x10, 0x01, 0, 0, 0, 0, 0 },
        { 194, 34, 0, 64, 40, 36, 0, 18, 0, 52, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 9, 50, 0, 99, 99, 1, 0, 0, 0, 0, 0, 0 },
    });
    const std::vector<SmartAttribute> attributes = parseSmartAttributes(data);
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0], (SmartAttribute { 5, u"Reallocated Sectors"_s, 100, 100, 0x0110, u"10 01 00 00 00 00"_s }));
    EXPECT_EQ(attributes[1].name, u"Attribute 0xc2"_s);
    // 36 + 18·2^16 + 52·2^32
    EXPECT_EQ(attributes[1].raw, 223339479076);
    EXPECT_EQ(attributes[1].rawHex, u"24 00 12 00 34 00"_s);
    EXPECT_EQ(attributes[1].worst, 40);
}

TEST(SmartAttributes, ThirtyEntriesFillTheBlock)
{
    std::vector<std::array<int, 12>> entries;
    for (int id = 1; id <= 31; ++id) {
        entries.push_back({ id, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0 });
    }
    EXPECT_EQ(parseSmartAttributes(block(entries, 2 + 31 * 12)).size(), 30u);
    EXPECT_EQ(parseSmartAttributes(block({ { 1, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0 } }, 14)).size(), 1u);
    EXPECT_TRUE(parseSmartAttributes(j("[16, 0, 1, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0]")).empty());
    EXPECT_TRUE(parseSmartAttributes(j(R"("not a list")")).empty());
}

TEST(SmartAttributes, AByteOutOfRangeIsAFormatError)
{
    Json data = block({ { 5, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0 } });
    data[20] = 300;
    EXPECT_THROW(parseSmartAttributes(data), FormatError);
    data[20] = "12";
    EXPECT_EQ(parseSmartAttributes(data).size(), 1u);
    data[20] = 1.5;
    EXPECT_THROW(parseSmartAttributes(data), FormatError);
    data[20] = -1;
    EXPECT_THROW(parseSmartAttributes(data), FormatError);
}

TEST(SmartData, MatchedToDisksBySerial)
{
    Json reply = j(R"({
        "disks": [{"DeviceId": "0", "SerialNumber": "S4EWNX0R 123456"}, {"DeviceId": "1", "SerialNumber": "WD-WX41A"},
                  {"DeviceId": "", "SerialNumber": "ORPHAN"}],
        "smartData": [], "smartStatus": [
            {"InstanceName": "IDE\\DiskWDC_WD10SPZX\\wd-wx41a_0", "PredictFailure": true},
            {"InstanceName": "SCSI\\Disk&Ven_Samsung\\s4ewnx0r123456_0", "PredictFailure": false},
            {"InstanceName": "IDE\\Orphan_0", "PredictFailure": true}]})");
    Json good = block({ { 9, 50, 0, 99, 99, 1, 0, 0, 0, 0, 0, 0 } });
    Json bad = block({ { 5, 50, 0, 99, 99, 1, 0, 0, 0, 0, 0, 0 } });
    bad[30] = 256;
    reply["smartData"] = Json::array({
        Json { { "InstanceName", "SCSI\\Disk&Ven_Samsung\\S4EWNX0R123456_0" }, { "VendorSpecific", good } },
        Json { { "InstanceName", "IDE\\DiskWDC\\WD-WX41A_0" }, { "VendorSpecific", bad } },
        Json { { "InstanceName", "IDE\\Unknown_0" }, { "VendorSpecific", good } },
        Json { { "InstanceName", "IDE\\Orphan_0" }, { "VendorSpecific", good } },
    });
    const auto byDisk = parseSmartData(reply);
    ASSERT_EQ(byDisk.size(), 2u);
    EXPECT_EQ(byDisk.at(u"0"_s).size(), 1u);
    EXPECT_TRUE(byDisk.at(u"1"_s).empty());
    EXPECT_EQ(parseSmartStatus(reply), QSet<QString> { u"1"_s });
}

TEST(SmartData, OneDiskAndOneTableBelongTogether)
{
    Json reply = j(R"({"disks": {"DeviceId": "0", "SerialNumber": "ZDE1XYZ"}, "smartStatus": [
        {"InstanceName": "IDE\\DiskST1000LM035\\5&2c3c4b1&0&0.0.0_0", "PredictFailure": true}]})");
    reply["smartData"] = Json::array({ Json { { "InstanceName", "IDE\\DiskST1000LM035\\5&2c3c4b1&0&0.0.0_0" },
        { "VendorSpecific", block({ { 197, 50, 0, 99, 99, 8, 0, 0, 0, 0, 0, 0 } }) } } });
    EXPECT_EQ(parseSmartData(reply).at(u"0"_s).at(0).raw, 8);
    // Failure predictions are matched by serial only.
    EXPECT_TRUE(parseSmartStatus(reply).isEmpty());

    reply["disks"] = Json::array({ reply["disks"], Json { { "DeviceId", "1" }, { "SerialNumber", "OTHER" } } });
    EXPECT_TRUE(parseSmartData(reply).empty());
}

std::array<std::uint8_t, 512> page()
{
    std::array<std::uint8_t, 512> bytes {};
    return bytes;
}

void put(std::array<std::uint8_t, 512>& bytes, std::size_t offset, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TEST(NvmeHealthLog, ReadsThePage)
{
    auto bytes = page();
    bytes[0] = 0x02;
    put(bytes, 1, 318, 2);
    bytes[3] = 100;
    bytes[4] = 10;
    bytes[5] = 7;
    put(bytes, 32, 15'700'000, 8);
    put(bytes, 48, 12'300'000, 8);
    put(bytes, 112, 1843, 8);
    put(bytes, 128, 5210, 8);
    put(bytes, 144, 97, 8);
    put(bytes, 160, 0, 8);
    put(bytes, 168, 1, 8); // high half of the media-error counter
    put(bytes, 192, 14, 4);
    put(bytes, 196, 0xFFFFFFFF, 4);
    const auto log = parseNvmeHealthLog(bytes);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->criticalWarning, 2);
    EXPECT_EQ(log->temperatureC, 45);
    EXPECT_EQ(log->availableSpare, 100);
    EXPECT_EQ(log->spareThreshold, 10);
    EXPECT_EQ(log->percentageUsed, 7);
    EXPECT_EQ(log->dataUnitsRead, 15'700'000);
    EXPECT_EQ(log->dataUnitsWritten, 12'300'000);
    EXPECT_EQ(log->powerCycles, 1843);
    EXPECT_EQ(log->powerOnHours, 5210);
    EXPECT_EQ(log->unsafeShutdowns, 97);
    EXPECT_EQ(log->mediaErrors, std::nullopt);
    EXPECT_EQ(log->warningTempMinutes, 14);
    EXPECT_EQ(log->criticalTempMinutes, 4294967295);
}

TEST(NvmeHealthLog, LimitsAndEmptyPages)
{
    auto bytes = page();
    EXPECT_EQ(parseNvmeHealthLog(bytes), std::nullopt);
    EXPECT_EQ(parseNvmeHealthLog({}), std::nullopt);
    bytes[3] = 101;
    bytes[4] = 255;
    put(bytes, 128, 0x8000000000000000ull, 8);
    const auto log = parseNvmeHealthLog(bytes);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->temperatureC, std::nullopt);
    EXPECT_EQ(log->availableSpare, std::nullopt);
    EXPECT_EQ(log->spareThreshold, std::nullopt);
    EXPECT_EQ(log->powerOnHours, std::nullopt);
    EXPECT_EQ(log->mediaErrors, 0);
    const std::pair<int, std::optional<std::int64_t>> temperatures[]
        = { { 232, std::nullopt }, { 233, -40 }, { 423, 150 }, { 424, std::nullopt } };
    for (const auto& [kelvin, celsius] : temperatures) {
        put(bytes, 1, static_cast<std::uint64_t>(kelvin), 2);
        EXPECT_EQ(parseNvmeHealthLog(bytes)->temperatureC, celsius);
    }
    EXPECT_EQ(parseNvmeHealthLog(std::span<const std::uint8_t>(bytes).first(511)), std::nullopt);
}

} // namespace
} // namespace brenvik
