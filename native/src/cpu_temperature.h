#pragma once

#include "cpu.h"
#include "device_io.h"
#include "result_codes.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace brenvik::native {

// The processor's own temperature sensors, read from model-specific registers
// through a PawnIO connection that carries the IntelMSR module. One mutex
// serialises open, read and close, including the driver I/O.
class CpuTemperatureSensor {
public:
    CpuTemperatureSensor(DeviceIo& io, Cpu& cpu)
        : m_io(io)
        , m_cpu(cpu)
    {
    }

    bool isSupportedCpu() const { return queryIntelThermalSupport(m_cpu).supported; }

    DriverCode open(const std::uint8_t* module, std::int32_t size, std::int32_t* lastError);
    DriverCode read(double* package, double* core, std::int32_t* tjMax);
    void close();

private:
    // On the logical processor the calling thread runs on at that moment.
    std::optional<std::uint64_t> readMsr(std::uint32_t msr);
    std::optional<double> hottestCore(int tjMax);

    DeviceIo& m_io;
    Cpu& m_cpu;
    std::mutex m_mutex;
    DeviceHandle m_device = kInvalidDevice;
};

} // namespace brenvik::native
