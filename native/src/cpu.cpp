#include "cpu.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace brenvik::native {

namespace {

constexpr std::uint32_t kMaxExtendedLeaf = 0x80000000u;
constexpr std::uint32_t kFirstBrandLeaf = 0x80000002u;
constexpr std::uint32_t kLastBrandLeaf = 0x80000004u;

bool bit(std::uint32_t value, unsigned index)
{
    return ((value >> index) & 1u) != 0;
}

} // namespace

void copyBrandString(Cpu& cpu, char* destination, std::int32_t size)
{
    if (destination == nullptr || size <= 0) {
        return;
    }
    destination[0] = '\0';
    if (cpu.cpuid(kMaxExtendedLeaf).eax < kLastBrandLeaf) {
        return;
    }
    // 48 bytes of text and a zero tail, so a brand that fills all 48 still ends.
    std::array<char, 64> staging {};
    std::size_t at = 0;
    for (std::uint32_t leaf = kFirstBrandLeaf; leaf <= kLastBrandLeaf; ++leaf) {
        const CpuidRegisters r = cpu.cpuid(leaf);
        for (const std::uint32_t word : { r.eax, r.ebx, r.ecx, r.edx }) {
            std::memcpy(staging.data() + at, &word, sizeof word);
            at += sizeof word;
        }
    }
    const std::size_t textLength = std::strlen(staging.data());
    const std::size_t copied = std::min(textLength, static_cast<std::size_t>(size) - 1);
    std::memcpy(destination, staging.data(), copied);
    destination[copied] = '\0';
}

bool hypervisorPresent(Cpu& cpu)
{
    return bit(cpu.cpuid(1).ecx, 31);
}

ThermalSupport queryIntelThermalSupport(Cpu& cpu)
{
    const CpuidRegisters vendor = cpu.cpuid(0);
    std::array<char, 12> text {};
    std::memcpy(text.data(), &vendor.ebx, 4);
    std::memcpy(text.data() + 4, &vendor.edx, 4);
    std::memcpy(text.data() + 8, &vendor.ecx, 4);
    constexpr std::array<char, 12> intel { 'G', 'e', 'n', 'u', 'i', 'n', 'e', 'I', 'n', 't', 'e', 'l' };
    if (text != intel || static_cast<std::int32_t>(vendor.eax) < 6) {
        return {};
    }
    const std::uint32_t thermal = cpu.cpuid(6).eax;
    return ThermalSupport { bit(thermal, 0), bit(thermal, 6) };
}

} // namespace brenvik::native
