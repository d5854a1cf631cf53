#include "fakes.h"
#include "nvme_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace brenvik::native {
namespace {

using testing::ControlCall;
using testing::FakeDeviceIo;
using testing::readLe32;

constexpr std::uint32_t kBusSata = 11;
constexpr std::uint32_t kBusUsb = 7;
constexpr std::uint32_t kBusNvme = 17;

// A health log page with the fields a worn drive reports: temperature 311 K,
// 97 % spare, 3 % used, 1,234 power-on hours.
std::array<std::uint8_t, 512> healthPage()
{
    std::array<std::uint8_t, 512> page {};
    page[1] = 0x37;
    page[2] = 0x01;
    page[3] = 97;
    page[4] = 10;
    page[5] = 3;
    page[128] = 0xD2;
    page[129] = 0x04;
    return page;
}

// How one level of the protocol query answers.
struct ProtocolAnswer {
    std::uint32_t error = 0; // the call fails with it when not 0
    std::uint32_t version = 48;
    std::uint32_t size = 48;
    std::uint32_t offset = 40;
    std::uint32_t length = 512;
    std::optional<std::uint32_t> bytesReturned; // default: all 560
    std::array<std::uint8_t, 512> page = healthPage();
};

// A physical disk behind the storage stack: its descriptor and its answers
// to the device-level (50) and adapter-level (49) queries.
class FakeDisk {
public:
    FakeDeviceIo io;
    std::uint32_t bus = kBusNvme;
    std::uint32_t descriptorError = 0;
    std::uint32_t descriptorBytes = 40;
    std::map<std::uint32_t, ProtocolAnswer> levels { { 50, {} }, { 49, {} } };

    explicit FakeDisk(std::int32_t disk = 0, std::uint32_t openError = 0)
    {
        io.openErrors[physicalDrivePath(disk)] = openError;
        io.answer = [this](const ControlCall& call, void* output) { return answer(call, static_cast<std::uint8_t*>(output)); };
    }

    std::vector<std::uint32_t> askedProperties() const
    {
        std::vector<std::uint32_t> properties;
        for (const ControlCall& call : io.calls) {
            if (call.input.size() == 560) {
                properties.push_back(readLe32(call.input.data()));
            }
        }
        return properties;
    }

private:
    DeviceControlResult answer(const ControlCall& call, std::uint8_t* output)
    {
        if (call.code != 0x2D1400) {
            return DeviceControlResult { false, 0, 1 };
        }
        if (call.input.size() == 12) {
            if (descriptorError != 0) {
                return DeviceControlResult { false, 0, descriptorError };
            }
            std::memset(output, 0, call.outputSize);
            std::uint8_t descriptor[40] {};
            descriptor[0] = 40;
            descriptor[28] = static_cast<std::uint8_t>(bus);
            std::memcpy(output, descriptor, std::min<std::size_t>(call.outputSize, descriptorBytes));
            return DeviceControlResult { true, descriptorBytes, 0 };
        }
        const ProtocolAnswer& level = levels.at(readLe32(call.input.data()));
        if (level.error != 0) {
            return DeviceControlResult { false, 0, level.error };
        }
        // The reply overwrites the request: descriptor head, protocol data, then the page.
        std::vector<std::uint8_t> reply(560, 0);
        auto put = [&reply](std::size_t at, std::uint32_t value) { std::memcpy(&reply[at], &value, 4); };
        put(0, level.version);
        put(4, level.size);
        std::memcpy(&reply[8], &call.input[8], 16);
        put(24, level.offset);
        put(28, level.length);
        const std::size_t start = 8 + static_cast<std::size_t>(level.offset);
        if (start + 512 <= reply.size()) {
            std::copy(level.page.begin(), level.page.end(), reply.begin() + static_cast<std::ptrdiff_t>(start));
        }
        std::memcpy(output, reply.data(), std::min<std::size_t>(reply.size(), call.outputSize));
        return DeviceControlResult { true, level.bytesReturned.value_or(560), 0 };
    }
};

struct Read {
    NvmeCode code;
    std::int32_t lastError;
    std::vector<std::uint8_t> buffer;
};

Read readFrom(FakeDisk& disk, std::int32_t number = 0, std::int32_t size = 512)
{
    Read r { NvmeCode::ok, -1, std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(size, 0)), 0xAA) };
    r.code = readNvmeHealthLog(disk.io, number, r.buffer.data(), size, &r.lastError);
    return r;
}

bool zeros(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to)
{
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to),
        [](std::uint8_t b) { return b == 0; });
}

TEST(NvmeRequest, IsTheProtocolSpecificQueryForLogPageTwo)
{
    const auto request = encodeHealthLogRequest(50);
    const std::uint32_t expectedWords[] = { 50, 0, 3, 2, 2, 0, 40, 512, 0, 0, 0, 0 };
    for (std::size_t i = 0; i < std::size(expectedWords); ++i) {
        EXPECT_EQ(readLe32(&request[4 * i]), expectedWords[i]) << "word " << i;
    }
    EXPECT_TRUE(std::all_of(request.begin() + 48, request.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(readLe32(encodeHealthLogRequest(49).data()), 49u);
}

TEST(NvmeRequest, WindowsErrorsMapToCodes)
{
    const std::pair<std::uint32_t, NvmeCode> table[] = {
        { 1, NvmeCode::unsupported },
        { 50, NvmeCode::unsupported },
        { 87, NvmeCode::unsupported },
        { 2, NvmeCode::noDisk },
        { 3, NvmeCode::noDisk },
        { 5, NvmeCode::accessDenied },
        { 21, NvmeCode::readFailed },
        { 1117, NvmeCode::readFailed },
    };
    for (const auto& [error, code] : table) {
        EXPECT_EQ(nvmeCodeFromWin32Error(error), code) << "error " << error;
    }
}

TEST(NvmeRead, RefusesBadArgumentsWithoutTouchingTheBuffer)
{
    FakeDisk disk;
    for (const auto& [number, size] : { std::pair { -1, 512 }, { 1024, 512 }, { 0, 511 } }) {
        SCOPED_TRACE(::testing::Message() << "disk " << number << " size " << size);
        const Read r = readFrom(disk, number, size);
        EXPECT_EQ(r.code, NvmeCode::badArguments);
        EXPECT_EQ(r.lastError, 0);
        EXPECT_TRUE(std::all_of(r.buffer.begin(), r.buffer.end(), [](std::uint8_t b) { return b == 0xAA; }));
    }
    std::int32_t lastError = -1;
    EXPECT_EQ(readNvmeHealthLog(disk.io, 0, nullptr, 512, &lastError), NvmeCode::badArguments);
    EXPECT_TRUE(disk.io.opens.empty());
}

TEST(NvmeRead, OpensTheHighestDiskNumberForQueriesOnly)
{
    FakeDisk disk(1023);
    EXPECT_EQ(readFrom(disk, 1023).code, NvmeCode::ok);
    ASSERT_EQ(disk.io.opens.size(), 1u);
    EXPECT_EQ(disk.io.opens[0].first, L"\\\\.\\PhysicalDrive1023");
    EXPECT_FALSE(disk.io.opens[0].second);
}

TEST(NvmeRead, ReadsThePageFromTheDeviceIntoALargerZeroedBuffer)
{
    FakeDisk disk;
    const Read r = readFrom(disk, 0, 4096);
    EXPECT_EQ(r.code, NvmeCode::ok);
    EXPECT_EQ(r.lastError, 0);
    const auto page = healthPage();
    EXPECT_TRUE(std::equal(page.begin(), page.end(), r.buffer.begin()));
    EXPECT_TRUE(zeros(r.buffer, 512, 4096));
    EXPECT_EQ(disk.askedProperties(), (std::vector<std::uint32_t> { 50 }));
    EXPECT_EQ(disk.io.closed.size(), 1u);
}

TEST(NvmeRead, FindsThePageWhereTheReplySaysItIs)
{
    FakeDisk disk;
    disk.levels[50].offset = 44;
    const Read r = readFrom(disk);
    EXPECT_EQ(r.code, NvmeCode::ok);
    const auto page = healthPage();
    EXPECT_TRUE(std::equal(page.begin(), page.end(), r.buffer.begin()));
}

TEST(NvmeRead, EveryFailureGivesItsCodeErrorAndAZeroedPage)
{
    struct Case {
        const char* name;
        std::function<void(FakeDisk&)> arrange;
        NvmeCode code;
        std::int32_t lastError;
        std::vector<std::uint32_t> asked;
    };
    const std::vector<Case> cases = {
        { "no such disk", [](FakeDisk& d) { d.io.openErrors[physicalDrivePath(0)] = 2; }, NvmeCode::noDisk, 2, {} },
        { "no such path", [](FakeDisk& d) { d.io.openErrors[physicalDrivePath(0)] = 3; }, NvmeCode::noDisk, 3, {} },
        { "open refused", [](FakeDisk& d) { d.io.openErrors[physicalDrivePath(0)] = 5; }, NvmeCode::accessDenied, 5, {} },
        { "SATA disk", [](FakeDisk& d) { d.bus = kBusSata; }, NvmeCode::notNvme, 0, {} },
        { "USB disk", [](FakeDisk& d) { d.bus = kBusUsb; }, NvmeCode::notNvme, 0, {} },
        { "short descriptor", [](FakeDisk& d) { d.descriptorBytes = 31; }, NvmeCode::readFailed, 0, {} },
        { "descriptor refused", [](FakeDisk& d) { d.descriptorError = 1; }, NvmeCode::unsupported, 1, {} },
        { "descriptor broke", [](FakeDisk& d) { d.descriptorError = 1117; }, NvmeCode::readFailed, 1117, {} },
        { "device denies access", [](FakeDisk& d) { d.levels[50].error = 5; }, NvmeCode::accessDenied, 5, { 50 } },
        { "both levels unsupported",
            [](FakeDisk& d) {
                d.levels[50].error = 50;
                d.levels[49].error = 1;
            },
            NvmeCode::unsupported, 1, { 50, 49 } },
        { "version 40 at both levels",
            [](FakeDisk& d) {
                d.levels[50].version = 40;
                d.levels[49].version = 40;
            },
            NvmeCode::readFailed, 0, { 50, 49 } },
        { "size 40",
            [](FakeDisk& d) {
                d.levels[50].size = 40;
                d.levels[49].error = 50;
            },
            NvmeCode::unsupported, 50, { 50, 49 } },
        { "page ends beyond the returned bytes",
            [](FakeDisk& d) {
                d.levels[50].bytesReturned = 559;
                d.levels[49].bytesReturned = 48 + 511;
            },
            NvmeCode::readFailed, 0, { 50, 49 } },
        { "page ends beyond the buffer",
            [](FakeDisk& d) {
                d.levels[50].offset = 41;
                d.levels[49].offset = 0xFFFFFFF0u;
            },
            NvmeCode::readFailed, 0, { 50, 49 } },
        { "short page length",
            [](FakeDisk& d) {
                d.levels[50].length = 511;
                d.levels[49].length = 0;
            },
            NvmeCode::readFailed, 0, { 50, 49 } },
        { "offset inside the protocol data",
            [](FakeDisk& d) {
                d.levels[50].offset = 39;
                d.levels[49].offset = 0;
            },
            NvmeCode::readFailed, 0, { 50, 49 } },
        { "all-zero page",
            [](FakeDisk& d) {
                d.levels[50].page = {};
                d.levels[49].page = {};
            },
            NvmeCode::readFailed, 0, { 50, 49 } },
        { "reply shorter than its header",
            [](FakeDisk& d) {
                d.levels[50].bytesReturned = 47;
                d.levels[49].bytesReturned = 0;
            },
            NvmeCode::readFailed, 0, { 50, 49 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisk disk;
        c.arrange(disk);
        const Read r = readFrom(disk, 0, 1024);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.lastError, c.lastError);
        EXPECT_TRUE(zeros(r.buffer, 0, 1024));
        EXPECT_EQ(disk.askedProperties(), c.asked);
        EXPECT_EQ(disk.io.openHandles(), 0u);
    }
}

TEST(NvmeRead, TheAdapterAnswersWhenTheDeviceLevelCannot)
{
    for (const std::uint32_t deviceError : { 50u, 1u, 87u, 1117u }) {
        SCOPED_TRACE(deviceError);
        FakeDisk disk;
        disk.levels[50].error = deviceError;
        const Read r = readFrom(disk);
        EXPECT_EQ(r.code, NvmeCode::ok);
        EXPECT_EQ(r.lastError, 0) << "the device level's error is forgotten";
        EXPECT_EQ(disk.askedProperties(), (std::vector<std::uint32_t> { 50, 49 }));
    }
    FakeDisk malformed;
    malformed.levels[50].version = 40;
    EXPECT_EQ(readFrom(malformed).code, NvmeCode::ok);
}

TEST(NvmeReply, NoReplyBytesCanPointThePageOutsideWhatCameBack)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::uint32_t> returned(0, 600);
    std::uniform_int_distribution<std::uint32_t> nearFull(500, 600);
    std::uniform_int_distribution<std::uint32_t> offset(30, 50);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::array<std::uint8_t, 560> reply;
        for (auto& b : reply) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        // Half the rounds carry a well-formed header so the offset checks are reached.
        if (round % 2 == 0) {
            const std::uint32_t header[] = { 48, 48 };
            std::memcpy(reply.data(), header, sizeof header);
            const std::uint32_t place[] = { offset(random), 512u + static_cast<std::uint32_t>(round % 3) };
            std::memcpy(&reply[24], place, sizeof place);
        }
        const std::uint32_t bytes = round % 2 == 0 ? nearFull(random) : returned(random);
        const std::int64_t start = healthLogPageOffset(reply, bytes);
        if (start < 0) {
            continue;
        }
        ++accepted;
        ASSERT_GE(start, 48);
        ASSERT_LE(start + 512, 560);
        ASSERT_LE(start + 512, bytes);
    }
    EXPECT_GT(accepted, 0) << "some well-formed replies must be taken";
}

} // namespace
} // namespace brenvik::native
