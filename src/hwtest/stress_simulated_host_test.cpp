#include "hwtest/cpu_stress_notifier.h"
#include "hwtest/gpu_stress_notifier.h"

#include "base/app_localizations.h"
#include "system/powershell_daemon.h"
#include "system/system_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;

// Stress runs played through against the shipped machine profiles: each
// query takes the profile's next reply, so a short run meets temperatures
// that rise, counters that fail after some ticks and a zone that never moves.
class StressOnAMachine : public testing::SimulatedHostTest {
protected:
    void useMachine(const char* machine)
    {
        qputenv("BRENVIK_SIM_MACHINE", machine);
        daemon = std::make_unique<PowerShellDaemon>(host());
        service = std::make_unique<SystemQueryService>(*daemon);
        native = std::make_unique<PawnIoCpuTemp>([]() -> const NativeLibrary* { return nullptr; }, QString());
        dellFan = std::make_unique<PawnIoDellFan>([]() -> const NativeLibrary* { return nullptr; }, QString(),
            [this] { return probeMachineIdentity(*service); });
    }

    std::unique_ptr<GpuStressNotifier> gpuNotifier()
    {
        return std::make_unique<GpuStressNotifier>(
            std::make_unique<SystemGpuStressSensors>(*service, *native), nullptr, StressRunnerOptions { time, [](bool) {} });
    }

    std::unique_ptr<CpuStressNotifier> cpuNotifier()
    {
        return std::make_unique<CpuStressNotifier>(std::make_unique<SystemCpuStressSensors>(*service, *native, *dellFan), fixedFlag,
            CpuStressOptions { { time, [](bool) {} }, [] { return 1; } });
    }

    // Starts the run and lets every second of it pass, each tick answered
    // before the next; returns once the result is there.
    template <typename Notifier> void play(Notifier& notifier, std::chrono::seconds duration)
    {
        notifier.start(duration);
        for (int firing = 0; firing <= duration.count() + 1 && notifier.isRunning(); ++firing) {
            const std::size_t before = notifier.state().samples.size();
            ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.state().samples.size() > before || !notifier.isRunning(); }, 30000))
                << "tick " << firing;
            time->tick();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.state().result.has_value(); }, 30000));
    }

    std::shared_ptr<ManualStressTime> time = std::make_shared<ManualStressTime>();
    ValueHolder<bool> fixedFlag { false };
    std::unique_ptr<PowerShellDaemon> daemon;
    std::unique_ptr<SystemQueryService> service;
    std::unique_ptr<PawnIoCpuTemp> native;
    std::unique_ptr<PawnIoDellFan> dellFan;
};

// One reading of every sample, in order.
template <typename Sample, typename Value> std::vector<Value> column(const std::vector<Sample>& samples, Value Sample::*reading)
{
    std::vector<Value> values;
    for (const Sample& sample : samples) {
        values.push_back(sample.*reading);
    }
    return values;
}

TEST_F(StressOnAMachine, TheHealthyLaptopWarmsUpUnderAStableGraphicsLoad)
{
    useMachine("healthy-laptop");
    auto gpu = gpuNotifier();
    play(*gpu, 5s);
    const GpuStressResult& result = *gpu->state().result;
    // The 3D engines of both processes add up; copy and video engines do not count.
    EXPECT_EQ(column(result.samples, &GpuStressSample::utilization), (std::vector<std::optional<double>> { 20.0, 48.0, 83.0, 95.0, 97.0, 99.0 }));
    EXPECT_FALSE(gpu->state().gpuTemperatureSeen) << "nvidia-smi fails without an NVIDIA processor";
    ASSERT_EQ(result.samples.size(), 6u);
    // The sensor check took the zones' first reply (3162), the first tick the second (3177 tenths of a kelvin).
    EXPECT_NEAR(*result.samples.front().cpuTemperature, 44.55, 1e-9);
    EXPECT_LT(*result.samples.front().cpuTemperature, *result.samples.back().cpuTemperature);
    EXPECT_EQ(result.firstCpuTemperatureSource(), CpuTempSource::acpiZone);
    EXPECT_EQ(result.verdict, GpuStressVerdict::healthy);
}

TEST_F(StressOnAMachine, TheDesktopsGeForceReportsItsTemperatureThroughNvidiaSmi)
{
    useMachine("desktop-no-battery");
    auto gpu = gpuNotifier();
    play(*gpu, 4s);
    const GpuStressResult& result = *gpu->state().result;
    EXPECT_TRUE(gpu->state().gpuTemperatureSeen);
    // The sensor check asked nvidia-smi once before the first tick.
    EXPECT_EQ(column(result.samples, &GpuStressSample::gpuTemperature), (std::vector<std::optional<double>> { 51.0, 57.0, 62.0, 66.0, 69.0 }));
    EXPECT_EQ(column(result.samples, &GpuStressSample::cpuTemperature), std::vector<std::optional<double>>(5))
        << "the desktop has no thermal zones";
    EXPECT_EQ(result.peakUtilization(), 100.0) << "both adapters' 3D engines, held to 100";
    EXPECT_EQ(result.verdict, GpuStressVerdict::healthy);
}

TEST_F(StressOnAMachine, TheWornLaptopsCountersFailUnderLoad)
{
    useMachine("worn-laptop");
    auto gpu = gpuNotifier();
    play(*gpu, 8s);
    const GpuStressState& state = gpu->state();
    EXPECT_FALSE(state.countersAvailable);
    EXPECT_EQ(column(state.samples, &GpuStressSample::utilization),
        (std::vector<std::optional<double>> { 88.0, 95.0, 97.0, 96.0, 98.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt }));
    EXPECT_EQ(state.result->verdict, GpuStressVerdict::unstable);
}

TEST_F(StressOnAMachine, AMachineWithoutTheCountersHasNoMetrics)
{
    useMachine("dual-battery-laptop");
    auto gpu = gpuNotifier();
    play(*gpu, 2s);
    EXPECT_FALSE(gpu->state().countersAvailable);
    EXPECT_EQ(gpu->state().result->verdict, GpuStressVerdict::unknownMetrics);
}

TEST_F(StressOnAMachine, TheWornLaptopsZoneNeverMovesSoTheProcessorRunStops)
{
    useMachine("worn-laptop");
    auto cpu = cpuNotifier();
    play(*cpu, 60s);
    const CpuStressResult& result = *cpu->state().result;
    EXPECT_EQ(result.reason, currentAppLocalizations().cpuStressFixedSensorStop());
    EXPECT_TRUE(result.fixedSensorThisRun);
    EXPECT_EQ(result.samples.size(), 19u);
    EXPECT_EQ(result.verdict, ThermalVerdict::unknownTemperature);
    EXPECT_TRUE(fixedFlag.value());
    EXPECT_FALSE(result.fanAvailable) << "a fan reporting 0, and no Dell firmware to ask";
    EXPECT_FALSE(await(cpu->checkSensor())) << "from now on the zone does not count";
}

TEST_F(StressOnAMachine, TheHealthyLaptopsProcessorRunRisesAndEndsOnTime)
{
    useMachine("healthy-laptop");
    auto cpu = cpuNotifier();
    play(*cpu, 6s);
    const CpuStressState& state = cpu->state();
    const CpuStressResult& result = *state.result;
    EXPECT_FALSE(result.stoppedEarly);
    ASSERT_EQ(result.samples.size(), 7u);
    EXPECT_LT(*result.samples.front().temperature, *result.samples.back().temperature);
    EXPECT_EQ(result.temperatureSource, CpuTempSource::acpiZone);
    EXPECT_EQ(result.samples[1].clockMhz, 2371) << "2419 MHz at 98 %";
    EXPECT_EQ(result.samples.back().clockMhz, std::nullopt) << "taken at the deadline";
    EXPECT_EQ(result.verdict, ThermalVerdict::healthy);
}

TEST_F(StressOnAMachine, TheDesktopsFanSpinsUpWithoutAnyTemperature)
{
    useMachine("desktop-no-battery");
    auto cpu = cpuNotifier();
    play(*cpu, 6s);
    const CpuStressState& state = cpu->state();
    EXPECT_EQ(column(state.samples, &CpuStressSample::fanRpm),
        (std::vector<std::optional<std::int64_t>> { 1150, 1320, 1540, 1760, 1890, 1950, 1950 }));
    EXPECT_EQ(state.fanSource, FanSource::windows);
    EXPECT_FALSE(state.temperatureAvailable) << "five ticks without a temperature";
    EXPECT_EQ(state.result->verdict, ThermalVerdict::unknownTemperature);
    EXPECT_FALSE(state.result->stoppedEarly) << "no source ever answered: no safety stop";
}

} // namespace
} // namespace brenvik
