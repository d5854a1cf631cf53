#include "windows_platform.h"

#include <intrin.h>
#include <windows.h>

namespace brenvik::native {

namespace {

HANDLE toHandle(DeviceHandle device)
{
    return reinterpret_cast<HANDLE>(device);
}

} // namespace

DeviceOpenResult WindowsDeviceIo::open(const std::wstring& path, bool readWrite)
{
    const DWORD access = readWrite ? GENERIC_READ | GENERIC_WRITE : 0;
    HANDLE handle = CreateFileW(
        path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return DeviceOpenResult { kInvalidDevice, GetLastError() };
    }
    return DeviceOpenResult { reinterpret_cast<DeviceHandle>(handle), 0 };
}

DeviceControlResult WindowsDeviceIo::control(
    DeviceHandle device, std::uint32_t code, const void* input, std::uint32_t inputSize, void* output, std::uint32_t outputSize)
{
    DWORD returned = 0;
    // DeviceIoControl takes a mutable input pointer but does not write through it.
    const BOOL ok
        = DeviceIoControl(toHandle(device), code, const_cast<void*>(input), inputSize, output, outputSize, &returned, nullptr);
    if (!ok) {
        return DeviceControlResult { false, 0, GetLastError() };
    }
    return DeviceControlResult { true, returned, 0 };
}

void WindowsDeviceIo::close(DeviceHandle device)
{
    CloseHandle(toHandle(device));
}

CpuidRegisters WindowsCpu::cpuid(std::uint32_t leaf)
{
    int registers[4] {};
    __cpuidex(registers, static_cast<int>(leaf), 0);
    return CpuidRegisters { static_cast<std::uint32_t>(registers[0]), static_cast<std::uint32_t>(registers[1]),
        static_cast<std::uint32_t>(registers[2]), static_cast<std::uint32_t>(registers[3]) };
}

std::optional<std::uint64_t> WindowsCpu::processAffinityMask()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(process);
}

std::optional<std::uint64_t> WindowsCpu::bindThread(std::uint64_t mask)
{
    const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), static_cast<DWORD_PTR>(mask));
    if (previous == 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(previous);
}

void WindowsCpu::restoreThread(std::uint64_t previousMask)
{
    SetThreadAffinityMask(GetCurrentThread(), static_cast<DWORD_PTR>(previousMask));
}

} // namespace brenvik::native
