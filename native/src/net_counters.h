#pragma once

#include "brenvik_native.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brenvik::native {

// The parts of one interface-table row that decide whether it is reported.
struct InterfaceRow {
    std::uint64_t luid = 0;
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    std::uint32_t type = 0;
    std::uint32_t operStatus = 0;
    bool hardwareInterface = false;
    bool filterInterface = false;
};

// A physical interface that is up: hardware, not a filter driver's or virtual
// switch's extra row, not loopback or a tunnel.
bool isReportedInterface(const InterfaceRow& row);

// Writes the reported rows, in table order, until `capacity` records are
// written; the number written.
std::int32_t collectCounters(std::size_t rowCount, const std::function<InterfaceRow(std::size_t)>& rowAt,
    NetInterfaceCounters* records, std::int32_t capacity);

} // namespace brenvik::native
