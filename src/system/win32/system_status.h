#pragma once

#include <cstdint>
#include <optional>

namespace brenvik::win32 {

// The fields of GlobalMemoryStatusEx the program reads.
struct GlobalMemoryStatus {
    std::uint32_t memoryLoad = 0; // percent in use
    std::uint64_t totalPhys = 0; // bytes
    std::uint64_t availPhys = 0; // bytes

    bool operator==(const GlobalMemoryStatus&) const = default;
};

// The fields of GetSystemPowerStatus the program reads, as Windows gives them.
struct SystemPowerStatus {
    std::uint8_t acLineStatus = 255; // 1 mains, 0 battery, 255 unknown
    std::uint8_t batteryLifePercent = 255; // 255 unknown
    std::uint8_t systemStatusFlag = 0; // 1 while battery saver is on
    std::uint32_t batteryLifeTime = 0xFFFFFFFF; // seconds left, all bits set unknown

    bool operator==(const SystemPowerStatus&) const = default;
};

// None when the call fails.
std::optional<GlobalMemoryStatus> readGlobalMemoryStatus();
std::optional<SystemPowerStatus> readSystemPowerStatus();

} // namespace brenvik::win32
