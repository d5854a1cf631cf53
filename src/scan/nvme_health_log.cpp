#include "scan/nvme_health_log.h"

#include <algorithm>

namespace brenvik {

namespace {

constexpr std::size_t kPageSize = 512;

std::uint64_t littleEndian(std::span<const std::uint8_t> page, std::size_t offset, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<std::uint64_t>(page[offset + i]) << (8 * i);
    }
    return value;
}

// A 128-bit counter that fits a signed 64-bit figure, else unknown.
std::optional<std::int64_t> counter128(std::span<const std::uint8_t> page, std::size_t offset)
{
    const std::uint64_t low = littleEndian(page, offset, 8);
    const std::uint64_t high = littleEndian(page, offset + 8, 8);
    if (high != 0 || low > static_cast<std::uint64_t>(INT64_MAX)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(low);
}

std::optional<std::int64_t> percentOrNone(std::uint8_t value)
{
    return value > 100 ? std::nullopt : std::optional<std::int64_t>(value);
}

} // namespace

std::optional<NvmeHealthLog> parseNvmeHealthLog(std::span<const std::uint8_t> page)
{
    if (page.size() < kPageSize) {
        return std::nullopt;
    }
    page = page.first(kPageSize);
    if (std::all_of(page.begin(), page.end(), [](std::uint8_t b) { return b == 0; })) {
        return std::nullopt;
    }
    NvmeHealthLog log;
    log.criticalWarning = page[0];
    log.percentageUsed = page[5];
    const auto kelvin = static_cast<std::int64_t>(littleEndian(page, 1, 2));
    if (kelvin >= 233 && kelvin <= 423) {
        log.temperatureC = kelvin - 273;
    }
    log.availableSpare = percentOrNone(page[3]);
    log.spareThreshold = percentOrNone(page[4]);
    log.dataUnitsRead = counter128(page, 32);
    log.dataUnitsWritten = counter128(page, 48);
    log.powerCycles = counter128(page, 112);
    log.powerOnHours = counter128(page, 128);
    log.unsafeShutdowns = counter128(page, 144);
    log.mediaErrors = counter128(page, 160);
    log.warningTempMinutes = static_cast<std::int64_t>(littleEndian(page, 192, 4));
    log.criticalTempMinutes = static_cast<std::int64_t>(littleEndian(page, 196, 4));
    return log;
}

} // namespace brenvik
