#include "hwtest/cpu_stress_notifier.h"

#include "base/app_localizations.h"
#include "hwtest/scripted_stress_sensors.h"
#include "testing/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;

class CpuStressNotifierTest : public ::testing::Test {
protected:
    CpuStressNotifier& make(int processors = 4)
    {
        auto owned = std::make_unique<ScriptedCpuSensors>();
        sensors = owned.get();
        notifier = std::make_unique<CpuStressNotifier>(std::move(owned), fixedFlag,
            CpuStressOptions { { clock, [](bool) {} }, [processors] { return processors; } });
        return *notifier;
    }

    // Fires the timer until the run ends or `limit` firings have passed.
    void runToTheEnd(int limit = 400)
    {
        for (int firing = 0; firing < limit && notifier->isRunning(); ++firing) {
            clock->tick();
        }
    }

    // The result, which comes once the stopped workers have ended.
    const CpuStressResult& result()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return notifier->state().result.has_value(); }, 10000));
        static const CpuStressResult none;
        return notifier->state().result ? *notifier->state().result : none;
    }

    std::vector<std::optional<double>> sampledTemperatures() const
    {
        std::vector<std::optional<double>> temperatures;
        for (const CpuStressSample& sample : notifier->state().samples) {
            temperatures.push_back(sample.temperature);
        }
        return temperatures;
    }

    std::shared_ptr<ManualStressTime> clock = std::make_shared<ManualStressTime>();
    ValueHolder<bool> fixedFlag { false };
    ScriptedCpuSensors* sensors = nullptr;
    std::unique_ptr<CpuStressNotifier> notifier;
};

TEST(LoadWorkerCount, LeavesTwoProcessorsFreeFromThreeUpAndStopsAtOneHundredTwentyEight)
{
    const std::pair<int, int> cases[] = { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 2 }, { 8, 6 }, { 130, 128 }, { 200, 128 } };
    for (const auto& [processors, workers] : cases) {
        EXPECT_EQ(loadWorkerCount(processors), workers) << processors << " processors";
    }
}

TEST_F(CpuStressNotifierTest, StartsOneWorkerPerProcessorButTwoAndStopsThemWithTheRun)
{
    for (const auto& [processors, workers] : { std::pair { 2, 1 }, std::pair { 8, 6 } }) {
        CpuStressNotifier& cpu = make(processors);
        cpu.start(60s);
        EXPECT_EQ(cpu.runningWorkers(), workers) << processors << " processors";
        cpu.start(60s);
        EXPECT_EQ(cpu.runningWorkers(), workers) << "a second start adds none";
        await(cpu.stop());
        EXPECT_EQ(cpu.runningWorkers(), 0);
    }
}

TEST_F(CpuStressNotifierTest, EachTickReadsTemperatureClockAndFan)
{
    CpuStressNotifier& cpu = make();
    sensors->native = { CpuTempReading { 71.0, 74.0 } };
    sensors->counters = { clockRow(3100), clockRow(2900) };
    sensors->fans = { { Json { { "DesiredSpeed", 0 } }, Json { { "DesiredSpeed", 2600 } }, Json { { "DesiredSpeed", "3100" } } } };
    cpu.start(60s);
    clock->tick();
    const CpuStressState& state = cpu.state();
    EXPECT_EQ(state.samples, (std::vector<CpuStressSample> { { 0s, 71.0, 3100, 3100 }, { 1s, 71.0, 2900, 3100 } }));
    EXPECT_EQ(state.temperatureSource, CpuTempSource::silicon);
    EXPECT_EQ(state.fanSource, FanSource::windows);
    EXPECT_TRUE(state.fanAvailable);
    EXPECT_EQ(sensors->dellReads, 0);
}

TEST_F(CpuStressNotifierTest, FansWithoutASpeedFallBackToTheDellReader)
{
    struct Case {
        const char* what;
        std::vector<Json> rows;
        bool fails;
        std::optional<std::vector<int>> dell;
        std::optional<std::int64_t> fan;
        std::optional<FanSource> source;
    };
    const Case cases[] = {
        { "speeds of 0 and none", { Json { { "DesiredSpeed", 0 } }, Json { { "DesiredSpeed", nullptr } }, Json::object() }, false,
            std::vector<int> { 2200, 4100 }, 4100, FanSource::dellSmm },
        { "no rows", {}, false, std::vector<int> { 1800 }, 1800, FanSource::dellSmm },
        { "a failing query", {}, true, std::vector<int> { 1900 }, 1900, FanSource::dellSmm },
        { "text where a number belongs", { Json { { "DesiredSpeed", "fast" } } }, false, std::nullopt, std::nullopt,
            std::nullopt },
        { "no Dell fans either", {}, false, std::vector<int> {}, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuStressNotifier& cpu = make();
        sensors->fans = { c.rows };
        sensors->fansFail = c.fails;
        sensors->dell = { c.dell };
        cpu.start(60s);
        EXPECT_EQ(sensors->dellReads, 1);
        EXPECT_EQ(cpu.state().samples.back().fanRpm, c.fan);
        EXPECT_EQ(cpu.state().fanSource, c.source);
        EXPECT_EQ(cpu.state().fanAvailable, c.fan.has_value());
    }
}

TEST_F(CpuStressNotifierTest, AClockTakenAtOrAfterTheDeadlineIsDropped)
{
    CpuStressNotifier& cpu = make();
    sensors->native = { CpuTempReading { 66.0, std::nullopt } };
    sensors->counters = { clockRow(3000) };
    sensors->fans = { { Json { { "DesiredSpeed", 2000 } } } };
    cpu.start(2s);
    clock->tick();
    clock->advance(500ms);
    clock->tick();
    ASSERT_FALSE(cpu.isRunning());
    const std::vector<CpuStressSample>& samples = cpu.state().samples;
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[1].clockMhz, 3000);
    EXPECT_EQ(samples[2], (CpuStressSample { 2500ms, 66.0, std::nullopt, 2000 }));
}

TEST_F(CpuStressNotifierTest, TemperatureIsUnavailableFromTheFifthTickWithoutOneUntilOneComesBack)
{
    CpuStressNotifier& cpu = make();
    // The sensor check takes the first reading, the five ticks the next five.
    sensors->zone = { std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 58.0 };
    cpu.start(60s);
    for (int tick = 1; tick <= 4; ++tick) {
        EXPECT_TRUE(cpu.state().temperatureAvailable) << "after tick " << tick;
        clock->tick();
    }
    EXPECT_FALSE(cpu.state().temperatureAvailable) << "after the fifth";
    EXPECT_TRUE(cpu.isRunning()) << "no source ever answered: no safety stop";
    clock->tick();
    EXPECT_TRUE(cpu.state().temperatureAvailable);
}

TEST_F(CpuStressNotifierTest, AThermalZoneStuckForTwentyReadingsStopsTheRunAndForgetsItsTemperatures)
{
    CpuStressNotifier& cpu = make();
    // Every reading lies within 0.04 of every other (the sensor check takes the first).
    sensors->zone = { 50.0, 50.02, 49.98 };
    sensors->counters = { clockRow(2500) };
    cpu.start(60s);
    for (int reading = 2; reading <= 19; ++reading) {
        clock->tick();
        ASSERT_TRUE(cpu.isRunning()) << "reading " << reading;
    }
    EXPECT_EQ(cpu.state().samples.size(), 19u);
    clock->tick();
    ASSERT_FALSE(cpu.isRunning()) << "the twentieth reading";
    const CpuStressResult& stuck = result();
    EXPECT_EQ(stuck.reason, currentAppLocalizations().cpuStressFixedSensorStop());
    EXPECT_EQ(stuck.verdict, ThermalVerdict::unknownTemperature);
    EXPECT_TRUE(stuck.fixedSensorThisRun);
    EXPECT_EQ(stuck.maxTemperature, std::nullopt);
    ASSERT_EQ(stuck.samples.size(), 19u);
    EXPECT_EQ(sampledTemperatures(), std::vector<std::optional<double>>(19, std::nullopt));
    EXPECT_EQ(stuck.samples[5].clockMhz, 2500) << "clocks and fans are kept";
    EXPECT_TRUE(fixedFlag.value());

    // The next run does not ask the zone at all.
    cpu.reset();
    cpu.start(60s);
    clock->tick();
    EXPECT_EQ(sampledTemperatures(), (std::vector<std::optional<double>> { std::nullopt, std::nullopt }));
    EXPECT_FALSE(cpu.state().temperatureAvailable) << "without a native reading from the start";
}

TEST_F(CpuStressNotifierTest, AZoneThatMovedOnceIsNeverCalledStuck)
{
    CpuStressNotifier& cpu = make();
    // The sensor check and nine ticks read 50.0, the tenth tick 50.05.
    std::deque<std::optional<double>> zone(10, 50.0);
    zone.push_back(50.05);
    zone.push_back(50.0);
    sensors->zone = zone;
    cpu.start(60s);
    runToTheEnd(60);
    EXPECT_FALSE(result().stoppedEarly);
    EXPECT_EQ(result().maxTemperature, 50.05);
    EXPECT_FALSE(fixedFlag.value());
}

TEST_F(CpuStressNotifierTest, TheProcessorsOwnSensorIsNeverCalledStuck)
{
    CpuStressNotifier& cpu = make();
    sensors->native = { CpuTempReading { 61.0, std::nullopt } };
    cpu.start(30s);
    runToTheEnd();
    EXPECT_FALSE(result().stoppedEarly);
    EXPECT_EQ(result().temperatureSource, CpuTempSource::silicon);
    EXPECT_FALSE(fixedFlag.value());
}

TEST_F(CpuStressNotifierTest, TheSensorCheckAsksTheProcessorThenTheFlagThenTheZone)
{
    CpuStressNotifier& cpu = make();
    sensors->zone = { 45.0 };
    EXPECT_TRUE(await(cpu.checkSensor()));
    fixedFlag.set(true);
    EXPECT_FALSE(await(cpu.checkSensor())) << "a stuck zone does not count";
    sensors->native = { CpuTempReading { std::nullopt, 52.0 } };
    EXPECT_TRUE(await(cpu.checkSensor()));
    fixedFlag.set(false);
    sensors->native = { std::nullopt };
    sensors->zone = { std::nullopt };
    EXPECT_FALSE(await(cpu.checkSensor()));
}

TEST_F(CpuStressNotifierTest, ATemperatureLostAfterAPeakOfNinetySixStillReadsOverheating)
{
    CpuStressNotifier& cpu = make();
    // The sensor check reads 90, the first tick 96, the rest nothing.
    sensors->zone = { 90.0, 96.0, std::nullopt };
    sensors->counters = { clockRow(3000) };
    cpu.start(60s);
    runToTheEnd();
    EXPECT_EQ(result().reason, temperatureLostStopReason());
    EXPECT_FALSE(cpu.state().temperatureAvailable);
    EXPECT_EQ(result().maxTemperature, 96.0);
    EXPECT_EQ(result().verdict, ThermalVerdict::overheating);
}

} // namespace
} // namespace brenvik
