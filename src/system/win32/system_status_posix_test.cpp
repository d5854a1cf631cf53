#include "system/win32/system_status.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace brenvik::win32 {
namespace {

TEST(SimulatedSystemStatus, ComesFromTheMachineProfile)
{
    struct Case {
        const char* machine;
        GlobalMemoryStatus memory;
        SystemPowerStatus power;
    };
    const Case cases[] = {
        { "healthy-laptop", { 38, 16914853888ULL, 10486702080ULL }, { 1, 87, 0, 0xFFFFFFFFU } },
        { "worn-laptop", { 93, 8463192064ULL, 592424960ULL }, { 0, 34, 1, 2520 } },
        { "desktop-no-battery", { 22, 34284752896ULL, 26741907456ULL }, { 1, 255, 0, 0xFFFFFFFFU } },
    };
    for (const Case& c : cases) {
        setenv("BRENVIK_SIM_MACHINE", c.machine, 1);
        EXPECT_EQ(readGlobalMemoryStatus(), c.memory) << c.machine;
        EXPECT_EQ(readSystemPowerStatus(), c.power) << c.machine;
    }
    setenv("BRENVIK_SIM_MACHINE", "/nonexistent/machine", 1);
    EXPECT_EQ(readGlobalMemoryStatus(), std::nullopt);
    EXPECT_EQ(readSystemPowerStatus(), std::nullopt);
    unsetenv("BRENVIK_SIM_MACHINE");
}

} // namespace
} // namespace brenvik::win32
