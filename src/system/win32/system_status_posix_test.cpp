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
        { "healthy-laptop", { 41, 16907931648ULL, 9975680000ULL }, { 1, 80, 0, 0xFFFFFFFFU } },
        { "worn-laptop", { 93, 8468017152ULL, 592761200ULL }, { 0, 60, 0, 4140 } },
        { "desktop-no-battery", { 35, 17058725888ULL, 11088171827ULL }, { 1, 255, 0, 0xFFFFFFFFU } },
        { "dual-battery-laptop", { 62, 17058725888ULL, 6482315837ULL }, { 1, 45, 0, 0xFFFFFFFFU } },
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
