#include "pawnio.h"

#include <algorithm>

namespace brenvik::native::pawnio {

DeviceOpen openDevice(DeviceIo& io)
{
    const DeviceOpenResult opened = io.open(kDevicePath, true);
    if (opened.ok()) {
        return DeviceOpen { opened.handle, DriverCode::ok, 0 };
    }
    // Access denied means we lack the rights; anything else means there is no driver to talk to.
    const DriverCode code = opened.error == win32_error::accessDenied ? DriverCode::accessDenied : DriverCode::driverMissing;
    return DeviceOpen { kInvalidDevice, code, opened.error };
}

bool loadModule(DeviceIo& io, DeviceHandle device, std::span<const std::uint8_t> module, std::uint32_t& error)
{
    const DeviceControlResult result
        = io.control(device, kLoadModule, module.data(), static_cast<std::uint32_t>(module.size()), nullptr, 0);
    error = result.ok ? 0 : result.error;
    return result.ok;
}

bool execute(DeviceIo& io, DeviceHandle device, std::span<const std::uint8_t> request, std::span<std::uint64_t> reply)
{
    std::fill(reply.begin(), reply.end(), 0);
    const DeviceControlResult result = io.control(device, kExecute, request.data(), static_cast<std::uint32_t>(request.size()),
        reply.data(), static_cast<std::uint32_t>(reply.size_bytes()));
    return result.ok && result.bytesReturned >= sizeof(std::uint64_t);
}

} // namespace brenvik::native::pawnio
