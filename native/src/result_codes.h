#pragma once

#include <cstdint>

namespace brenvik::native {

// Codes shared by the CPU-temperature and Dell fan families.
enum class DriverCode : std::int32_t {
    ok = 0,
    driverMissing = 1,
    accessDenied = 2,
    moduleRejected = 3,
    unsupported = 4,
    readFailed = 5,
    notOpen = 6,
    badArguments = 7,
};

// Codes of the NVMe health-log read.
enum class NvmeCode : std::int32_t {
    ok = 0,
    badArguments = 1,
    accessDenied = 2,
    noDisk = 3,
    notNvme = 4,
    unsupported = 5,
    readFailed = 6,
};

// Windows error numbers the rules below tell apart.
namespace win32_error {
inline constexpr std::uint32_t invalidFunction = 1;
inline constexpr std::uint32_t fileNotFound = 2;
inline constexpr std::uint32_t pathNotFound = 3;
inline constexpr std::uint32_t accessDenied = 5;
inline constexpr std::uint32_t notSupported = 50;
inline constexpr std::uint32_t invalidParameter = 87;
} // namespace win32_error

} // namespace brenvik::native
