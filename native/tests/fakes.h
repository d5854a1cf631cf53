#pragma once

#include "cpu.h"
#include "device_io.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brenvik::native::testing {

// A processor played from register values: CPUID leaves, the process's
// logical processors and which of them the thread may not be bound to.
class FakeCpu : public Cpu {
public:
    std::map<std::uint32_t, CpuidRegisters> leaves;
    std::optional<std::uint64_t> processMask = 0xFu;
    std::set<unsigned> refusedProcessors;

    static constexpr std::uint64_t kOriginalThreadMask = 0xFFFFu;
    std::uint64_t threadMask = kOriginalThreadMask;
    std::vector<unsigned> visited; // processors the thread was bound to, in order

    CpuidRegisters cpuid(std::uint32_t leaf) override
    {
        const auto found = leaves.find(leaf);
        return found == leaves.end() ? CpuidRegisters {} : found->second;
    }

    std::optional<std::uint64_t> processAffinityMask() override { return processMask; }

    std::optional<std::uint64_t> bindThread(std::uint64_t mask) override
    {
        for (unsigned p = 0; p < 64; ++p) {
            if (mask == (std::uint64_t { 1 } << p) && refusedProcessors.contains(p)) {
                return std::nullopt;
            }
        }
        const std::uint64_t previous = threadMask;
        threadMask = mask;
        for (unsigned p = 0; p < 64; ++p) {
            if (mask == (std::uint64_t { 1 } << p)) {
                visited.push_back(p);
            }
        }
        return previous;
    }

    void restoreThread(std::uint64_t previousMask) override { threadMask = previousMask; }

    // The one processor the thread is bound to, or none.
    std::optional<unsigned> currentProcessor() const
    {
        for (unsigned p = 0; p < 64; ++p) {
            if (threadMask == (std::uint64_t { 1 } << p)) {
                return p;
            }
        }
        return std::nullopt;
    }

    // Makes CPUID report the vendor text, the highest basic leaf and the leaf-6 EAX bits.
    void setVendor(const char (&vendor)[13], std::uint32_t maxBasicLeaf)
    {
        CpuidRegisters r {};
        r.eax = maxBasicLeaf;
        std::memcpy(&r.ebx, vendor, 4);
        std::memcpy(&r.edx, vendor + 4, 4);
        std::memcpy(&r.ecx, vendor + 8, 4);
        leaves[0] = r;
    }
};

struct ControlCall {
    DeviceHandle device;
    std::uint32_t code;
    std::vector<std::uint8_t> input;
    std::uint32_t outputSize;
};

// Devices that answer the way a driver or disk would, with every call recorded.
class FakeDeviceIo : public DeviceIo {
public:
    // Path to the Windows error its open fails with, or 0 to open it.
    std::map<std::wstring, std::uint32_t> openErrors;
    std::function<DeviceControlResult(const ControlCall&, void* output)> answer;

    std::vector<std::pair<std::wstring, bool>> opens; // path, read-write
    std::vector<ControlCall> calls;
    std::vector<DeviceHandle> closed;

    DeviceOpenResult open(const std::wstring& path, bool readWrite) override
    {
        opens.emplace_back(path, readWrite);
        const auto found = openErrors.find(path);
        const std::uint32_t error = found == openErrors.end() ? 2 : found->second;
        if (error != 0) {
            return DeviceOpenResult { kInvalidDevice, error };
        }
        return DeviceOpenResult { m_nextHandle++, 0 };
    }

    DeviceControlResult control(DeviceHandle device, std::uint32_t code, const void* input, std::uint32_t inputSize, void* output,
        std::uint32_t outputSize) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(input);
        calls.push_back(ControlCall { device, code, std::vector<std::uint8_t>(bytes, bytes + inputSize), outputSize });
        if (!answer) {
            return DeviceControlResult { false, 0, 1 };
        }
        return answer(calls.back(), output);
    }

    void close(DeviceHandle device) override { closed.push_back(device); }

    std::size_t openHandles() const
    {
        std::size_t opened = 0;
        for (std::size_t i = 0; i < opens.size(); ++i) {
            opened += openErrors.contains(opens[i].first) && openErrors.at(opens[i].first) == 0 ? 1 : 0;
        }
        return opened - closed.size();
    }

private:
    DeviceHandle m_nextHandle = 100;
};

inline std::uint64_t readLe64(const std::uint8_t* at)
{
    std::uint64_t value = 0;
    for (int b = 7; b >= 0; --b) {
        value = value << 8 | at[b];
    }
    return value;
}

inline std::uint32_t readLe32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 | static_cast<std::uint32_t>(at[2]) << 16
        | static_cast<std::uint32_t>(at[3]) << 24;
}

} // namespace brenvik::native::testing
