#include "net_counters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

namespace brenvik::native {
namespace {

constexpr std::uint32_t kEthernet = 6;
constexpr std::uint32_t kWifi = 71;
constexpr std::uint32_t kLoopback = 24;
constexpr std::uint32_t kTunnel = 131;
constexpr std::uint32_t kUp = 1;
constexpr std::uint32_t kDown = 2;

InterfaceRow row(std::uint64_t luid, std::uint32_t type, std::uint32_t status, bool hardware = true, bool filter = false)
{
    return InterfaceRow { luid, luid * 1000, luid * 10, type, status, hardware, filter };
}

std::vector<NetInterfaceCounters> collect(const std::vector<InterfaceRow>& rows, std::int32_t capacity)
{
    std::vector<NetInterfaceCounters> records(static_cast<std::size_t>(capacity) + 1, NetInterfaceCounters { 9, 9, 9, 9, 9 });
    const std::int32_t written = collectCounters(
        rows.size(), [&rows](std::size_t i) { return rows[i]; }, records.data(), capacity);
    EXPECT_EQ(records[static_cast<std::size_t>(capacity)].interfaceLuid, 9u) << "nothing written past the capacity";
    records.resize(static_cast<std::size_t>(written));
    return records;
}

TEST(NetCounters, TheRecordIsThirtyTwoBytesWithTheFieldsInPlace)
{
    static_assert(sizeof(NetInterfaceCounters) == 32);
    EXPECT_EQ(offsetof(NetInterfaceCounters, bytesReceived), 8u);
    EXPECT_EQ(offsetof(NetInterfaceCounters, bytesSent), 16u);
    EXPECT_EQ(offsetof(NetInterfaceCounters, interfaceType), 24u);
    EXPECT_EQ(offsetof(NetInterfaceCounters, reserved), 28u);
}

TEST(NetCounters, OnlyPhysicalInterfacesThatAreUpAreReported)
{
    const std::vector<InterfaceRow> rows = {
        row(1, kLoopback, kUp, false), row(2, kWifi, kDown),
        row(3, kEthernet, kUp, true, true), // a filter driver's extra row of a real adapter
        row(4, kEthernet, kUp, false), // a virtual adapter
        row(5, kTunnel, kUp), row(6, kLoopback, kUp), row(7, kWifi, kUp), row(8, kEthernet, 5), // not present
    };
    const auto records = collect(rows, 32);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].interfaceLuid, 7u);
    EXPECT_EQ(records[0].bytesReceived, 7000u);
    EXPECT_EQ(records[0].bytesSent, 70u);
    EXPECT_EQ(records[0].interfaceType, kWifi);
    EXPECT_EQ(records[0].reserved, 0u);
}

TEST(NetCounters, OnlyALoopbackAndADisconnectedAdapterGiveNothing)
{
    EXPECT_TRUE(collect({ row(1, kLoopback, kUp, false), row(2, kWifi, kDown) }, 32).empty());
}

TEST(NetCounters, StopsAtTheCapacityInTableOrder)
{
    const auto records
        = collect({ row(10, kEthernet, kUp), row(11, kLoopback, kUp), row(12, kWifi, kUp), row(13, kEthernet, kUp) }, 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].interfaceLuid, 10u);
    EXPECT_EQ(records[1].interfaceLuid, 12u);
}

} // namespace
} // namespace brenvik::native
