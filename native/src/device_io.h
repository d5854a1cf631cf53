#pragma once

#include <cstdint>
#include <string>

namespace brenvik::native {

// An opened device; kInvalidDevice while closed.
using DeviceHandle = std::intptr_t;
inline constexpr DeviceHandle kInvalidDevice = -1;

struct DeviceOpenResult {
    DeviceHandle handle = kInvalidDevice;
    std::uint32_t error = 0; // the Windows error when the open failed
    bool ok() const { return handle != kInvalidDevice; }
};

struct DeviceControlResult {
    bool ok = false;
    std::uint32_t bytesReturned = 0;
    std::uint32_t error = 0; // the Windows error when the call failed
};

// The device calls the library makes. The Windows build talks to the real
// devices; the rules above it are tested against fakes that answer the way a
// driver or a disk would, so the paths no test machine can reach still run.
class DeviceIo {
public:
    virtual ~DeviceIo() = default;

    // Opens an existing device shared for reading and writing; readWrite asks
    // for read and write access, otherwise for none (a handle for queries only).
    virtual DeviceOpenResult open(const std::wstring& path, bool readWrite) = 0;

    // One control call. Input and output may be the same buffer.
    virtual DeviceControlResult control(DeviceHandle device, std::uint32_t code, const void* input, std::uint32_t inputSize,
        void* output, std::uint32_t outputSize)
        = 0;

    virtual void close(DeviceHandle device) = 0;
};

} // namespace brenvik::native
