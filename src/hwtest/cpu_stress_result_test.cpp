#include "hwtest/cpu_stress_result.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

// Samples with these temperatures and clocks, paired by position (the
// shorter list leaves the rest without a value).
std::vector<CpuStressSample> samples(std::vector<std::optional<double>> temperatures, std::vector<std::optional<std::int64_t>> clocks)
{
    std::vector<CpuStressSample> list(std::max(temperatures.size(), clocks.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].elapsed = std::chrono::seconds(i);
        list[i].temperature = i < temperatures.size() ? temperatures[i] : std::nullopt;
        list[i].clockMhz = i < clocks.size() ? clocks[i] : std::nullopt;
    }
    return list;
}

TEST(JudgeCpuStress, TheFirstRuleThatHoldsDecides)
{
    struct Case {
        const char* what;
        std::vector<CpuStressSample> samples;
        bool temperatureAvailable;
        ThermalVerdict verdict;
    };
    const Case cases[] = {
        { "94.9 °C, 3000 then 2300 MHz", samples({ 80, 94.9 }, { 3000, 2300 }), true, ThermalVerdict::throttling },
        { "90 °C, a drop of exactly 20 %", samples({ 70, 90 }, { 3000, 2400 }), true, ThermalVerdict::healthy },
        { "84.9 °C, a drop of 50 %", samples({ 84.9 }, { 3000, 1500 }), true, ThermalVerdict::healthy },
        { "88 °C, five clocks of 2400", samples({ 88 }, { 2400, 2400, 2400, 2400, 2400 }), true,
            ThermalVerdict::throttlingUnmeasured },
        { "88 °C, four clocks of 2400", samples({ 88 }, { 2400, 2400, 2400, 2400 }), true, ThermalVerdict::healthy },
        { "88 °C, no clock", samples({ 88 }, {}), true, ThermalVerdict::throttlingUnmeasured },
        { "70 °C, no clock", samples({ 70 }, {}), true, ThermalVerdict::healthy },
        { "95.0 °C whatever the clocks", samples({ 95.0 }, { 3000, 3000 }), true, ThermalVerdict::overheating },
        { "no temperature at all", samples({}, { 3000, 1000 }), true, ThermalVerdict::unknownTemperature },
        { "readings lost at the end after a peak of 80", samples({ 80, std::nullopt }, { 3000 }), false,
            ThermalVerdict::unknownTemperature },
        { "readings lost at the end after a peak of 96", samples({ 96, std::nullopt }, { 3000 }), false,
            ThermalVerdict::overheating },
        { "clocks of 0 are no clocks", samples({ 88 }, { 0, 0, 0, 0, 0, 0 }), true, ThermalVerdict::throttlingUnmeasured },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(judgeCpuStress(c.samples, c.temperatureAvailable), c.verdict) << c.what;
    }
}

TEST(ClockValues, ComeFromThePositiveClocksOnly)
{
    const std::vector<CpuStressSample> list = samples({}, { 3000, std::nullopt, 0, 2300, 3100 });
    EXPECT_EQ(positiveClocks(list), (std::vector<std::int64_t> { 3000, 2300, 3100 }));
    EXPECT_NEAR(clockDropPercent(list), (1.0 - 2300.0 / 3100.0) * 100.0, 1e-9);
    EXPECT_EQ(peakClock(list), 3100);
    EXPECT_EQ(lowestClock(list), 2300);
    EXPECT_TRUE(clockDataUsable(list));

    const std::vector<CpuStressSample> none = samples({ 60 }, {});
    EXPECT_EQ(clockDropPercent(none), 0.0);
    EXPECT_EQ(peakClock(none), std::nullopt);
    EXPECT_EQ(lowestClock(none), std::nullopt);
    EXPECT_FALSE(clockDataUsable(none));
    EXPECT_FALSE(allClocksEqual(none));
}

TEST(FinishCpuStress, KeepsTheSourceOnlyBesideAMaximumTemperature)
{
    CpuStressState state;
    state.running = true;
    state.samples = samples({ std::nullopt, 71.5, 69 }, { 2800, 2700 });
    state.samples[2].fanRpm = 3400;
    state.samples[1].fanRpm = 3600;
    state.temperatureSource = CpuTempSource::silicon;
    state.fanSource = FanSource::dellSmm;
    const CpuStressState finished = finishCpuStress(state, QStringLiteral("stopped"), false);
    ASSERT_TRUE(finished.result.has_value());
    EXPECT_FALSE(finished.running);
    const CpuStressResult& result = *finished.result;
    EXPECT_EQ(result.maxTemperature, 71.5);
    EXPECT_EQ(result.verdict, ThermalVerdict::healthy);
    EXPECT_TRUE(result.stoppedEarly);
    EXPECT_EQ(result.reason, QStringLiteral("stopped"));
    EXPECT_EQ(result.temperatureSource, CpuTempSource::silicon);
    EXPECT_EQ(result.fanSource, FanSource::dellSmm);
    EXPECT_EQ(peakFan(result.samples), 3600);

    state.samples = samples({}, { 2800 });
    const CpuStressResult fixed = *finishCpuStress(state, std::nullopt, true).result;
    EXPECT_EQ(fixed.temperatureSource, std::nullopt);
    EXPECT_TRUE(fixed.fixedSensorThisRun);
    EXPECT_FALSE(fixed.stoppedEarly);
    EXPECT_EQ(fixed.verdict, ThermalVerdict::unknownTemperature);
}

} // namespace
} // namespace brenvik
