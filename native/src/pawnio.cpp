#include "pawnio.h"

#include <algorithm>

namespace brenvik::native::pawnio {

Connection connect(DeviceIo& io, std::span<const std::uint8_t> module)
{
    const DeviceOpenResult opened = io.open(kDevicePath, true);
    if (!opened.ok()) {
        // Access denied means we lack the rights; anything else means there is no driver to talk to.
        const DriverCode code = opened.error == win32_error::accessDenied ? DriverCode::accessDenied : DriverCode::driverMissing;
        return Connection { kInvalidDevice, code, opened.error };
    }
    const DeviceControlResult loaded
        = io.control(opened.handle, kLoadModule, module.data(), static_cast<std::uint32_t>(module.size()), nullptr, 0);
    if (!loaded.ok) {
        io.close(opened.handle);
        return Connection { kInvalidDevice, DriverCode::moduleRejected, loaded.error };
    }
    return Connection { opened.handle, DriverCode::ok, 0 };
}

void disconnect(DeviceIo& io, DeviceHandle& device)
{
    if (device != kInvalidDevice) {
        io.close(device);
        device = kInvalidDevice;
    }
}

bool execute(DeviceIo& io, DeviceHandle device, std::span<const std::uint8_t> request, std::span<std::uint64_t> reply)
{
    std::fill(reply.begin(), reply.end(), 0);
    const DeviceControlResult result = io.control(device, kExecute, request.data(), static_cast<std::uint32_t>(request.size()),
        reply.data(), static_cast<std::uint32_t>(reply.size_bytes()));
    return result.ok && result.bytesReturned >= sizeof(std::uint64_t);
}

} // namespace brenvik::native::pawnio
