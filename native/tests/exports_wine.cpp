// Every export of the library called the way the program calls it, on the
// machine the tests run on. Readings of the real processor and interfaces are
// checked against what the system says about itself: the processor name
// Windows keeps in the registry, and the Linux host's /proc and /sys under
// Wine (host_facts.h).
#include "brenvik_native.h"
#include "host_facts.h"

#include <gtest/gtest.h>

// The Windows headers must come in this order.
// clang-format off
#include <winsock2.h>
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace brenvik::native {
namespace {

std::string trimmed(std::string text)
{
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string brand(std::int32_t size)
{
    std::array<char, 128> buffer;
    buffer.fill('#');
    GetCpuBrandStringRaw(buffer.data(), size);
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// Bytes that stand in for a PawnIO module; the library hands them on without looking inside.
const std::array<std::uint8_t, 16> kModule { 0x50, 0x41, 0x57, 0x4E, 1, 0, 0, 0 };

// The brand text as the system read it from CPUID at start-up.
std::string registeredProcessorName()
{
    wchar_t name[128] {};
    DWORD bytes = sizeof name;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"ProcessorNameString",
            RRF_RT_REG_SZ, nullptr, name, &bytes)
        != ERROR_SUCCESS) {
        return {};
    }
    char utf8[512] {};
    WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

TEST(Cpuid, TheBrandIsTheOneTheSystemRegistered)
{
    const std::string full = brand(128);
    EXPECT_FALSE(trimmed(full).empty());
    EXPECT_LE(full.size(), 48u);
    EXPECT_EQ(trimmed(full), trimmed(registeredProcessorName()));
    EXPECT_EQ(brand(10), full.substr(0, 9));
    EXPECT_EQ(brand(1), "");
}

TEST(Cpuid, TheBrandCallWritesNothingWithoutRoom)
{
    std::array<char, 4> buffer { '#', '#', '#', '\0' };
    GetCpuBrandStringRaw(buffer.data(), 0);
    GetCpuBrandStringRaw(buffer.data(), -1);
    GetCpuBrandStringRaw(nullptr, 128);
    EXPECT_EQ(std::string(buffer.data()), "###");
}

TEST(Cpuid, TheHypervisorBitIsTheHosts)
{
    if (!host::available()) {
        GTEST_SKIP() << "no host to compare with";
    }
    EXPECT_EQ(IsHypervisorPresentRaw(), host::hasCpuFlag("hypervisor") ? 1 : 0);
}

TEST(CpuTemperature, SupportFollowsTheProcessorsThermalSensor)
{
    if (!host::available()) {
        GTEST_SKIP() << "no host to compare with";
    }
    const bool intel = host::cpuField("vendor_id") == "GenuineIntel";
    const bool leafSix = std::stoi(host::cpuField("cpuid level").value_or("0")) >= 6;
    EXPECT_EQ(CpuTempIsSupportedCpu(), intel && leafSix && host::hasCpuFlag("dts") ? 1 : 0);
}

TEST(CpuTemperature, CallsBeforeAnOpenFindNoConnection)
{
    double package = 1;
    double core = 1;
    std::int32_t tjMax = 1;
    EXPECT_EQ(CpuTempRead(&package, &core, &tjMax), 6);
    EXPECT_TRUE(std::isnan(package));
    EXPECT_TRUE(std::isnan(core));
    EXPECT_EQ(tjMax, 0);
    EXPECT_EQ(CpuTempRead(nullptr, &core, &tjMax), 7);
    EXPECT_EQ(CpuTempRead(&package, nullptr, &tjMax), 7);
    EXPECT_EQ(CpuTempRead(&package, &core, nullptr), 7);
    CpuTempClose();
    EXPECT_EQ(CpuTempRead(&package, &core, &tjMax), 6);
}

TEST(CpuTemperature, OpenWithoutTheDriverIsDriverMissingOrUnsupported)
{
    std::int32_t lastError = -1;
    EXPECT_EQ(CpuTempOpen(nullptr, 16, &lastError), 7);
    EXPECT_EQ(lastError, 0);
    EXPECT_EQ(CpuTempOpen(kModule.data(), 0, &lastError), 7);

    const std::int32_t code = CpuTempOpen(kModule.data(), static_cast<std::int32_t>(kModule.size()), &lastError);
    if (CpuTempIsSupportedCpu() == 1) {
        EXPECT_EQ(code, 1) << "PawnIO is not installed here";
        EXPECT_EQ(lastError, static_cast<std::int32_t>(ERROR_FILE_NOT_FOUND));
    } else {
        EXPECT_EQ(code, 4);
        EXPECT_EQ(lastError, 0);
    }
    EXPECT_EQ(CpuTempOpen(kModule.data(), static_cast<std::int32_t>(kModule.size()), nullptr), code);
    double package = 0;
    double core = 0;
    std::int32_t tjMax = 0;
    EXPECT_EQ(CpuTempRead(&package, &core, &tjMax), 6) << "a failed open leaves the connection closed";
}

TEST(DellFan, OpenWithoutTheDriverIsDriverMissing)
{
    std::int32_t lastError = -1;
    EXPECT_EQ(DellFanOpen(nullptr, 16, &lastError), 7);
    EXPECT_EQ(DellFanOpen(kModule.data(), -1, &lastError), 7);
    EXPECT_EQ(lastError, 0);
    EXPECT_EQ(DellFanOpen(kModule.data(), static_cast<std::int32_t>(kModule.size()), &lastError), 1);
    EXPECT_EQ(lastError, static_cast<std::int32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DellFanOpen(kModule.data(), static_cast<std::int32_t>(kModule.size()), nullptr), 1);
}

TEST(DellFan, QueriesCheckTheirArgumentsAndNeedAnOpenConnection)
{
    struct Case {
        std::int32_t kind;
        std::int32_t fan;
        std::int32_t state;
        std::int32_t code;
        std::int32_t value;
    };
    const Case cases[] = {
        { 1, 4, 0, 7, -1 },
        { 1, 0, 4, 7, -1 },
        { 1, -1, 0, 7, -1 },
        { 2, 0, -1, 7, -1 },
        { 3, 0, 0, 7, 0 },
        { 0, 0, 0, 6, 0 },
        { 1, 3, 0, 6, 0 },
        { 2, 1, 2, 6, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " fan " << c.fan << " state " << c.state);
        std::int32_t value = -1;
        EXPECT_EQ(DellFanQuery(c.kind, c.fan, c.state, &value), c.code);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(DellFanQuery(0, 0, 0, nullptr), 7);
    DellFanClose();
}

struct NvmeRead {
    std::int32_t code;
    std::int32_t lastError;
    std::vector<std::uint8_t> buffer;
};

NvmeRead readHealthLog(std::int32_t disk, std::int32_t size = 512)
{
    NvmeRead r { -1, -1, std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(size, 1)), 0xAA) };
    r.code = NvmeReadHealthLog(disk, r.buffer.data(), size, &r.lastError);
    return r;
}

bool allBytes(const std::vector<std::uint8_t>& bytes, std::uint8_t value)
{
    return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
}

TEST(NvmeHealthLog, BadArgumentsLeaveTheBufferAlone)
{
    for (const auto& [disk, size] : { std::pair { -1, 512 }, { 1024, 512 }, { 0, 511 }, { 0, 0 } }) {
        SCOPED_TRACE(::testing::Message() << "disk " << disk << " size " << size);
        const NvmeRead r = readHealthLog(disk, size);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.lastError, 0);
        EXPECT_TRUE(allBytes(r.buffer, 0xAA));
    }
    std::int32_t lastError = -1;
    EXPECT_EQ(NvmeReadHealthLog(0, nullptr, 512, &lastError), 1);
}

TEST(NvmeHealthLog, ADiskThatIsNotThereIsNoDisk)
{
    const NvmeRead r = readHealthLog(1023, 4096);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.lastError, static_cast<std::int32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(allBytes(r.buffer, 0)) << "the whole buffer is zeroed";
    std::vector<std::uint8_t> page(512, 0xAA);
    EXPECT_EQ(NvmeReadHealthLog(1023, page.data(), 512, nullptr), 3);
}

TEST(NvmeHealthLog, TheFirstDiskWithoutAnNvmePageFailsConsistently)
{
    // Whatever disk 0 is here (Wine offers no NVMe disk), the code and the Windows error must agree.
    const NvmeRead r = readHealthLog(0, 1024);
    switch (r.code) {
    case 3:
        EXPECT_TRUE(r.lastError == ERROR_FILE_NOT_FOUND || r.lastError == ERROR_PATH_NOT_FOUND) << r.lastError;
        break;
    case 2:
        EXPECT_EQ(r.lastError, static_cast<std::int32_t>(ERROR_ACCESS_DENIED));
        break;
    case 4:
        EXPECT_EQ(r.lastError, 0);
        break;
    case 5:
        EXPECT_TRUE(
            r.lastError == ERROR_INVALID_FUNCTION || r.lastError == ERROR_NOT_SUPPORTED || r.lastError == ERROR_INVALID_PARAMETER)
            << r.lastError;
        break;
    default:
        ADD_FAILURE() << "unexpected code " << r.code << " with error " << r.lastError;
    }
    EXPECT_TRUE(allBytes(r.buffer, 0));
}

struct Counters {
    std::int32_t count;
    std::vector<NetInterfaceCounters> records;
};

Counters readCounters(std::int32_t capacity)
{
    Counters c { 0, std::vector<NetInterfaceCounters>(static_cast<std::size_t>(capacity)) };
    c.count = ReadNetInterfaceCounters(c.records.data(), capacity);
    c.records.resize(static_cast<std::size_t>(std::max(c.count, 0)));
    return c;
}

std::string aliasOf(std::uint64_t luidValue)
{
    NET_LUID luid {};
    luid.Value = luidValue;
    wchar_t alias[IF_MAX_STRING_SIZE + 1] {};
    if (ConvertInterfaceLuidToAlias(&luid, alias, IF_MAX_STRING_SIZE + 1) != NO_ERROR) {
        return {};
    }
    char utf8[4 * (IF_MAX_STRING_SIZE + 1)] {};
    WideCharToMultiByte(CP_UTF8, 0, alias, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

TEST(NetInterfaceCounters, NoArrayOrNoRoomIsNoReading)
{
    NetInterfaceCounters one {};
    EXPECT_EQ(ReadNetInterfaceCounters(nullptr, 32), -1);
    EXPECT_EQ(ReadNetInterfaceCounters(&one, 0), -1);
    EXPECT_EQ(ReadNetInterfaceCounters(&one, -1), -1);
}

TEST(NetInterfaceCounters, CountsTheHostsInterfacesThatAreUp)
{
    if (!host::available()) {
        GTEST_SKIP() << "no host to compare with";
    }
    const auto before = host::interfaceByteCounts();
    const Counters read = readCounters(32);
    const auto after = host::interfaceByteCounts();

    std::vector<std::string> names;
    for (const NetInterfaceCounters& record : read.records) {
        const std::string name = aliasOf(record.interfaceLuid);
        SCOPED_TRACE(name);
        ASSERT_TRUE(before.contains(name) && after.contains(name));
        EXPECT_GE(record.bytesReceived, before.at(name).received);
        EXPECT_LE(record.bytesReceived, after.at(name).received);
        EXPECT_GE(record.bytesSent, before.at(name).sent);
        EXPECT_LE(record.bytesSent, after.at(name).sent);
        EXPECT_NE(record.interfaceType, 24u);
        EXPECT_EQ(record.reserved, 0u);
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, host::upNonLoopbackInterfaces());
}

TEST(NetInterfaceCounters, ASmallArrayGetsTheFirstInterfacesInOrder)
{
    const Counters all = readCounters(32);
    ASSERT_GE(all.count, 0);
    if (all.count == 0) {
        GTEST_SKIP() << "no interface is up";
    }
    const Counters first = readCounters(1);
    ASSERT_EQ(first.count, 1);
    EXPECT_EQ(first.records[0].interfaceLuid, all.records[0].interfaceLuid);
    EXPECT_EQ(first.records[0].interfaceType, all.records[0].interfaceType);
}

} // namespace
} // namespace brenvik::native
