#include "system/cpu_clock.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(EffectiveCpuClock, ScalesTheNominalClockByThePerformancePercent)
{
    struct Case {
        const char* row;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        // 2611 × 143 / 100 = 3733.73
        { R"({"ProcessorFrequency": 2611, "PercentProcessorPerformance": 143})", 3734 },
        { R"({"ProcessorFrequency": "2,611", "PercentProcessorPerformance": 100})", 2611 },
        { R"({"ProcessorFrequency": "1800", "PercentProcessorPerformance": "55"})", 990 },
        // 1001 × 50 / 100 = 500.5: halves round away from zero.
        { R"({"ProcessorFrequency": 1001, "PercentProcessorPerformance": 50})", 501 },
        { R"({"ProcessorFrequency": 2611, "PercentProcessorPerformance": 0})", std::nullopt },
        { R"({"ProcessorFrequency": "", "PercentProcessorPerformance": 100})", std::nullopt },
        { R"({"ProcessorFrequency": -2400, "PercentProcessorPerformance": 100})", std::nullopt },
        { R"({"ProcessorFrequency": 2400, "PercentProcessorPerformance": -100})", std::nullopt },
        { R"({"PercentProcessorPerformance": 100})", std::nullopt },
        { R"({"ProcessorFrequency": "fast", "PercentProcessorPerformance": 100})", std::nullopt },
        // 10 × 30 / 100 = 3: not above 100.
        { R"({"ProcessorFrequency": 10, "PercentProcessorPerformance": 30})", std::nullopt },
        // 201 × 50 / 100 = 100.5 rounds to 101, just above the floor; 200 × 50 / 100 is the floor itself.
        { R"({"ProcessorFrequency": 201, "PercentProcessorPerformance": 50})", 101 },
        { R"({"ProcessorFrequency": 200, "PercentProcessorPerformance": 50})", std::nullopt },
        { R"({"ProcessorFrequency": 9999, "PercentProcessorPerformance": 100})", 9999 },
        { R"({"ProcessorFrequency": 5000, "PercentProcessorPerformance": 200})", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effectiveCpuClockMhz(Json::parse(c.row)), c.expected) << c.row;
    }
    EXPECT_EQ(effectiveCpuClockMhz(std::nullopt), std::nullopt);
    EXPECT_EQ(effectiveCpuClockMhz(Json::array()), std::nullopt);
}

} // namespace
} // namespace brenvik
