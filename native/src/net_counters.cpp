#include "net_counters.h"

namespace brenvik::native {

namespace {

constexpr std::uint32_t kSoftwareLoopback = 24;
constexpr std::uint32_t kTunnel = 131;
constexpr std::uint32_t kOperStatusUp = 1;

} // namespace

bool isReportedInterface(const InterfaceRow& row)
{
    return row.hardwareInterface && !row.filterInterface && row.type != kSoftwareLoopback && row.type != kTunnel
        && row.operStatus == kOperStatusUp;
}

std::int32_t collectCounters(std::size_t rowCount, const std::function<InterfaceRow(std::size_t)>& rowAt,
    NetInterfaceCounters* records, std::int32_t capacity)
{
    std::int32_t written = 0;
    for (std::size_t i = 0; i < rowCount && written < capacity; ++i) {
        const InterfaceRow row = rowAt(i);
        if (!isReportedInterface(row)) {
            continue;
        }
        records[written] = NetInterfaceCounters { row.luid, row.inOctets, row.outOctets, row.type, 0 };
        ++written;
    }
    return written;
}

} // namespace brenvik::native
