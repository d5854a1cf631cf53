#pragma once

#include <cstdint>
#include <optional>

namespace brenvik {

// What Windows says about mains power and the battery right now.
struct PowerStatus {
    std::optional<bool> acOnline;
    std::optional<std::int64_t> batteryPercent;
    std::optional<std::int64_t> batteryLifeSeconds;
    bool batterySaver = false;

    bool operator==(const PowerStatus&) const = default;

    // From the four fields of the Win32 power status as the call fills them;
    // 255 and all-bits-set are the call's "unknown" values.
    static PowerStatus fromRaw(
        std::uint8_t acLineStatus, std::uint8_t batteryLifePercent, std::uint8_t systemStatusFlag, std::uint32_t batteryLifeTime);
};

// The Win32 physical memory reading.
struct MemoryStatus {
    std::uint32_t memoryLoadPercent = 0;
    std::uint64_t totalPhysicalBytes = 0;
    std::uint64_t availablePhysicalBytes = 0;

    bool operator==(const MemoryStatus&) const = default;
};

// The Win32 readings; none when the call fails. Never throw.
std::optional<PowerStatus> readPowerStatus();
std::optional<MemoryStatus> readMemoryStatus();

} // namespace brenvik
