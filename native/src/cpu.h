#pragma once

#include <cstdint>
#include <optional>

namespace brenvik::native {

struct CpuidRegisters {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

// The processor facilities the library uses: the CPUID instruction and the
// affinity of the calling thread. Tests replay recorded processors through it.
class Cpu {
public:
    virtual ~Cpu() = default;

    // CPUID with sub-leaf 0.
    virtual CpuidRegisters cpuid(std::uint32_t leaf) = 0;

    // The logical processors the process may run on, or none when that cannot be read.
    virtual std::optional<std::uint64_t> processAffinityMask() = 0;

    // Binds the calling thread to `mask`; the mask it had before, or none when refused.
    virtual std::optional<std::uint64_t> bindThread(std::uint64_t mask) = 0;

    virtual void restoreThread(std::uint64_t previousMask) = 0;
};

inline constexpr std::int32_t kBrandTextBytes = 48;

// Copies the processor's brand text into `destination`, as the processor
// reports it (blanks included), cut to size - 1 bytes and always terminated.
// Writes nothing when there is no destination or no room at all.
void copyBrandString(Cpu& cpu, char* destination, std::int32_t size);

bool hypervisorPresent(Cpu& cpu);

struct ThermalSupport {
    bool supported = false; // an Intel digital thermal sensor
    bool packageSensor = false; // package thermal management
};

ThermalSupport queryIntelThermalSupport(Cpu& cpu);

} // namespace brenvik::native
