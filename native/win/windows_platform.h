#pragma once

#include "cpu.h"
#include "device_io.h"

namespace brenvik::native {

// The real devices: CreateFileW, DeviceIoControl, CloseHandle.
class WindowsDeviceIo final : public DeviceIo {
public:
    DeviceOpenResult open(const std::wstring& path, bool readWrite) override;
    DeviceControlResult control(DeviceHandle device, std::uint32_t code, const void* input, std::uint32_t inputSize, void* output,
        std::uint32_t outputSize) override;
    void close(DeviceHandle device) override;
};

// The real processor: the CPUID instruction and the calling thread's affinity.
class WindowsCpu final : public Cpu {
public:
    CpuidRegisters cpuid(std::uint32_t leaf) override;
    std::optional<std::uint64_t> processAffinityMask() override;
    std::optional<std::uint64_t> bindThread(std::uint64_t mask) override;
    void restoreThread(std::uint64_t previousMask) override;
};

} // namespace brenvik::native
