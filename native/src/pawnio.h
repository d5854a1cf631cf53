#pragma once

#include "device_io.h"
#include "result_codes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace brenvik::native::pawnio {

// Every connection to the driver is one handle on this device with its own loaded module.
inline const std::wstring kDevicePath = L"\\\\?\\GLOBALROOT\\Device\\PawnIO";

inline constexpr std::uint32_t kLoadModule = 0xA1B22084u;
inline constexpr std::uint32_t kExecute = 0xA1B22104u;

inline constexpr std::size_t kFunctionNameBytes = 32;

// An execute request: the module function's name, zero-padded to 32 bytes,
// then each argument as a little-endian 64-bit value.
template <std::size_t ArgumentCount>
std::array<std::uint8_t, kFunctionNameBytes + 8 * ArgumentCount> encodeRequest(
    std::string_view function, const std::array<std::uint64_t, ArgumentCount>& arguments)
{
    std::array<std::uint8_t, kFunctionNameBytes + 8 * ArgumentCount> block {};
    std::memcpy(block.data(), function.data(), std::min(function.size(), kFunctionNameBytes - 1));
    for (std::size_t i = 0; i < ArgumentCount; ++i) {
        for (std::size_t b = 0; b < 8; ++b) {
            block[kFunctionNameBytes + 8 * i + b] = static_cast<std::uint8_t>(arguments[i] >> (8 * b));
        }
    }
    return block;
}

// A connection with its module loaded, or why there is none.
struct Connection {
    DeviceHandle handle = kInvalidDevice;
    DriverCode code = DriverCode::ok;
    std::uint32_t error = 0; // the Windows error of the step that failed
};

// Opens the device for reading and writing and loads the module into it; on
// failure nothing stays open. A device that will not open is accessDenied
// for Windows error 5 and driverMissing for any other; a module the driver
// refuses is moduleRejected.
Connection connect(DeviceIo& io, std::span<const std::uint8_t> module);

// Closes the connection if it is open.
void disconnect(DeviceIo& io, DeviceHandle& device);

// Runs one module function; true when the call worked and at least one 64-bit
// word came back. `reply` is zeroed first.
bool execute(DeviceIo& io, DeviceHandle device, std::span<const std::uint8_t> request, std::span<std::uint64_t> reply);

} // namespace brenvik::native::pawnio
