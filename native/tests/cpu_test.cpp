#include "cpu.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace brenvik::native {
namespace {

using testing::FakeCpu;

// Extended leaves of an Intel Core i7-8550U as a CPUID dump shows them.
FakeCpu coreI7()
{
    FakeCpu cpu;
    cpu.leaves[0x80000000u] = { 0x80000008u, 0, 0, 0 };
    cpu.leaves[0x80000002u] = { 0x65746e49u, 0x2952286cu, 0x726f4320u, 0x4d542865u };
    cpu.leaves[0x80000003u] = { 0x37692029u, 0x3535382du, 0x43205530u, 0x40205550u };
    cpu.leaves[0x80000004u] = { 0x382e3120u, 0x7a484730u, 0, 0 };
    return cpu;
}

std::string brandInto(FakeCpu& cpu, std::int32_t size)
{
    std::array<char, 128> buffer;
    buffer.fill('#');
    copyBrandString(cpu, buffer.data(), size);
    return std::string(buffer.data());
}

TEST(BrandString, CopiesTheProcessorsTextCutToTheDestination)
{
    FakeCpu cpu = coreI7();
    EXPECT_EQ(brandInto(cpu, 128), "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz");
    EXPECT_EQ(brandInto(cpu, 10), "Intel(R) ");
    EXPECT_EQ(brandInto(cpu, 1), "");
}

TEST(BrandString, WritesNothingWithoutADestinationOrRoom)
{
    FakeCpu cpu = coreI7();
    std::array<char, 4> buffer { '#', '#', '#', '\0' };
    copyBrandString(cpu, buffer.data(), 0);
    EXPECT_EQ(std::string(buffer.data()), "###");
    copyBrandString(cpu, buffer.data(), -5);
    EXPECT_EQ(std::string(buffer.data()), "###");
    copyBrandString(cpu, nullptr, 128); // must not crash
}

TEST(BrandString, IsEmptyWhenTheProcessorHasNoBrandLeaves)
{
    FakeCpu cpu = coreI7();
    cpu.leaves[0x80000000u].eax = 0x80000003u;
    EXPECT_EQ(brandInto(cpu, 128), "");
}

TEST(BrandString, KeepsLeadingBlanksAndAFullFortyEightBytes)
{
    // Early Pentium 4 parts right-align their brand text.
    const std::string padded = "               Intel(R) Pentium(R) 4 CPU 2.80GHz";
    ASSERT_EQ(padded.size(), 48u);
    FakeCpu cpu;
    cpu.leaves[0x80000000u] = { 0x80000004u, 0, 0, 0 };
    for (std::uint32_t leaf = 0; leaf < 3; ++leaf) {
        CpuidRegisters r;
        std::memcpy(&r.eax, padded.data() + 16 * leaf, 4);
        std::memcpy(&r.ebx, padded.data() + 16 * leaf + 4, 4);
        std::memcpy(&r.ecx, padded.data() + 16 * leaf + 8, 4);
        std::memcpy(&r.edx, padded.data() + 16 * leaf + 12, 4);
        cpu.leaves[0x80000002u + leaf] = r;
    }
    EXPECT_EQ(brandInto(cpu, 128), padded);
    EXPECT_EQ(brandInto(cpu, 49), padded);
    EXPECT_EQ(brandInto(cpu, 48), padded.substr(0, 47));
}

TEST(Hypervisor, IsBit31OfLeafOneEcx)
{
    FakeCpu cpu;
    cpu.leaves[1] = { 0, 0, 0x80000000u, 0 };
    EXPECT_TRUE(hypervisorPresent(cpu));
    cpu.leaves[1] = { 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu };
    EXPECT_FALSE(hypervisorPresent(cpu));
}

TEST(ThermalSupport, NeedsAnIntelProcessorWithTheDigitalSensor)
{
    struct Case {
        const char* name;
        const char (&vendor)[13];
        std::uint32_t maxLeaf;
        std::uint32_t leaf6Eax;
        bool supported;
        bool package;
    };
    const Case cases[] = {
        { "Intel with both sensors", "GenuineIntel", 0x16, 0x77, true, true },
        { "Intel without a package sensor", "GenuineIntel", 0x16, 0x01, true, false },
        { "Intel without the digital sensor", "GenuineIntel", 0x16, 0x40, false, true },
        { "Intel whose highest basic leaf is 5", "GenuineIntel", 5, 0x77, false, false },
        { "Intel whose highest leaf reads negative", "GenuineIntel", 0x80000010u, 0x77, false, false },
        { "AMD", "AuthenticAMD", 0x10, 0x77, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCpu cpu;
        cpu.setVendor(c.vendor, c.maxLeaf);
        cpu.leaves[6] = { c.leaf6Eax, 0, 0, 0 };
        const ThermalSupport support = queryIntelThermalSupport(cpu);
        EXPECT_EQ(support.supported, c.supported);
        if (c.supported) {
            EXPECT_EQ(support.packageSensor, c.package);
        }
    }
}

} // namespace
} // namespace brenvik::native
