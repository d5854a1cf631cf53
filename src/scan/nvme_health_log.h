#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace brenvik {

// The NVMe SMART / health information log page of one drive.
struct NvmeHealthLog {
    std::int64_t criticalWarning = 0;
    std::int64_t percentageUsed = 0;
    std::optional<std::int64_t> temperatureC;
    std::optional<std::int64_t> availableSpare;
    std::optional<std::int64_t> spareThreshold;
    // In thousands of 512-byte units.
    std::optional<std::int64_t> dataUnitsRead;
    std::optional<std::int64_t> dataUnitsWritten;
    std::optional<std::int64_t> powerCycles;
    std::optional<std::int64_t> powerOnHours;
    std::optional<std::int64_t> unsafeShutdowns;
    std::optional<std::int64_t> mediaErrors;
    std::int64_t warningTempMinutes = 0;
    std::int64_t criticalTempMinutes = 0;

    bool operator==(const NvmeHealthLog&) const = default;
};

// None for fewer than 512 bytes or a page of zeros (a driver that answered
// without reading the drive); otherwise the first 512 bytes.
std::optional<NvmeHealthLog> parseNvmeHealthLog(std::span<const std::uint8_t> page);

} // namespace brenvik
