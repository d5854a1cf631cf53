#include "hwtest/stress_test_runner.h"

#include "hwtest/scripted_stress_sensors.h"
#include "hwtest/stress_test_support.h"
#include "testing/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

using testing::Gate;

struct TestState {
    bool running = false;
    std::chrono::microseconds elapsed { 0 };
    std::chrono::microseconds duration = kDefaultStressDuration;
    int samples = 0;
    bool finished = false;
    std::optional<QString> reason;

    bool operator==(const TestState&) const = default;
};

// A runner whose ticks answer from a script: each tick takes the next result
// (the last one repeats), waits at the gate while one is set, and throws
// when told to.
class ScriptedRunner final : public StressTestRunner<TestState> {
public:
    explicit ScriptedRunner(std::shared_ptr<ManualStressTime> clock)
        : StressTestRunner<TestState>({ clock, [this](bool on) { keepAwake.push_back(on); } })
    {
        QObject::connect(this, &Holder::changed, [this] { ++published; });
    }
    ~ScriptedRunner() override { cancel(); }

    void start(std::chrono::microseconds duration) { startRun(duration); }

    std::deque<StressTickResult> ticks { StressTickResult {} };
    bool sensor = false;
    Gate* gate = nullptr;
    bool throwNext = false;
    std::vector<bool> keepAwake;
    int published = 0;
    int builds = 0;
    int loadStops = 0;
    int resumed = 0;

protected:
    QCoro::Task<std::pair<TestState, StressTickResult>> sampleOnce(std::chrono::microseconds) override
    {
        if (gate != nullptr) {
            QPointer<ScriptedRunner> self(this);
            co_await gate->wait();
            if (!self) {
                co_return {};
            }
            ++resumed;
        }
        if (std::exchange(throwNext, false)) {
            throw std::runtime_error("sensor exploded");
        }
        TestState next = state();
        ++next.samples;
        co_return { next, nextOf(ticks) };
    }
    QCoro::Task<bool> sensorAvailable() override { co_return sensor; }
    TestState buildResult(const TestState& state, const std::optional<QString>& reason) override
    {
        ++builds;
        TestState finished = state;
        finished.running = false;
        finished.finished = true;
        finished.reason = reason;
        return finished;
    }
    QCoro::Task<void> stopLoad() override
    {
        ++loadStops;
        co_return;
    }
};

StressTickResult withTemperature(double celsius)
{
    return StressTickResult { std::nullopt, celsius, false };
}

const StressTickResult kMissing { std::nullopt, std::nullopt, true };

class StressTestRunnerTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualStressTime> clock = std::make_shared<ManualStressTime>();
    ScriptedRunner runner { clock };
};

TEST_F(StressTestRunnerTest, ATickAtNinetySevenDegreesStopsTheRunAtOnce)
{
    struct Case {
        double celsius;
        bool stops;
    };
    for (const Case c : { Case { 97.0, true }, Case { 96.9, false }, Case { 120.0, true } }) {
        SCOPED_TRACE(c.celsius);
        runner.reset();
        runner.ticks = { withTemperature(60), withTemperature(c.celsius) };
        runner.start(60s);
        clock->tick();
        EXPECT_EQ(runner.isRunning(), !c.stops);
        EXPECT_EQ(runner.state().finished, c.stops);
        if (c.stops) {
            EXPECT_EQ(runner.state().reason, overTemperatureStopReason());
            EXPECT_EQ(runner.state().samples, 2) << "the hot sample is published before the stop";
        }
    }
}

TEST_F(StressTestRunnerTest, FiveArmedTicksWithoutTemperatureStopTheRunAndATemperatureRestartsTheCount)
{
    runner.sensor = true;
    runner.ticks = { kMissing, kMissing, kMissing, withTemperature(70), kMissing, kMissing, kMissing, kMissing, kMissing };
    runner.start(60s);
    for (int firing = 1; firing <= 7; ++firing) {
        clock->tick();
        ASSERT_TRUE(runner.isRunning()) << "firing " << firing;
    }
    clock->tick();
    EXPECT_FALSE(runner.isRunning()) << "the fifth missing tick after the temperature";
    EXPECT_EQ(runner.state().reason, temperatureLostStopReason());
}

TEST_F(StressTestRunnerTest, WithoutATemperatureSourceMissingTicksNeverStopTheRun)
{
    runner.ticks = { kMissing };
    runner.start(20s);
    for (int firing = 1; firing < 20; ++firing) {
        clock->tick();
        ASSERT_TRUE(runner.isRunning()) << "firing " << firing;
    }
    clock->tick();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runner.state().reason, std::nullopt) << "the normal end";
}

TEST_F(StressTestRunnerTest, TheTenthFiringAfterTheLastTemperatureStopsARunWhoseTicksHang)
{
    Gate gate;
    runner.ticks = { withTemperature(65) };
    runner.start(60s);
    runner.gate = &gate;
    for (int firing = 1; firing <= 9; ++firing) {
        clock->tick();
        ASSERT_TRUE(runner.isRunning()) << "firing " << firing;
    }
    EXPECT_EQ(gate.waiting(), 1) << "one tick at a time, however many firings";
    clock->tick();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runner.state().reason, temperatureLostStopReason());
    gate.open();
}

TEST_F(StressTestRunnerTest, ATickStillBusyTenSecondsPastTheEndIsAbandoned)
{
    Gate gate;
    runner.start(5s);
    runner.gate = &gate;
    // Firings 1 to 14 reach the duration plus 9 s.
    for (int firing = 1; firing <= 14; ++firing) {
        clock->tick();
        ASSERT_TRUE(runner.isRunning()) << "firing " << firing;
    }
    clock->tick();
    EXPECT_FALSE(runner.isRunning()) << "at the duration plus 10 s";
    EXPECT_TRUE(runner.state().finished);
    EXPECT_EQ(runner.state().reason, std::nullopt);
    EXPECT_EQ(runner.state().samples, 1) << "judged on the samples taken so far";
    gate.open();
}

TEST_F(StressTestRunnerTest, AStopWhileATickWaitsIsTheLastWord)
{
    Gate gate;
    runner.gate = &gate;
    runner.start(60s);
    ASSERT_EQ(gate.waiting(), 1);
    runner.stop();
    const TestState finished = runner.state();
    const int published = runner.published;
    EXPECT_TRUE(finished.finished);
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.resumed == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(runner.state(), finished);
    EXPECT_EQ(runner.published, published) << "the late tick publishes nothing";
}

TEST_F(StressTestRunnerTest, AnOldTickFinishingInANewRunPublishesNothing)
{
    Gate gate;
    runner.gate = &gate;
    runner.start(60s);
    runner.reset();
    runner.gate = nullptr;
    runner.start(60s);
    const TestState fresh = runner.state();
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.resumed == 1; }, 5000));
    EXPECT_EQ(runner.state(), fresh);
}

TEST_F(StressTestRunnerTest, TwoStopsBuildOneResult)
{
    runner.start(60s);
    runner.stop(QStringLiteral("first"));
    runner.stop(QStringLiteral("second"));
    EXPECT_EQ(runner.builds, 1);
    EXPECT_EQ(runner.loadStops, 1);
    EXPECT_EQ(runner.state().reason, QStringLiteral("first"));
    EXPECT_EQ(runner.keepAwake, (std::vector<bool> { true, false }));
}

TEST_F(StressTestRunnerTest, AStartWhileRunningChangesNothing)
{
    runner.start(60s);
    const TestState running = runner.state();
    runner.start(300s);
    EXPECT_EQ(clock->timersMade(), 1);
    EXPECT_EQ(runner.keepAwake, std::vector<bool> { true });
    EXPECT_EQ(runner.state(), running);
    EXPECT_EQ(runner.state().duration, 60s);
}

TEST_F(StressTestRunnerTest, CancelLeavesNoResultAndKeepAwakeOff)
{
    runner.start(60s);
    clock->tick();
    runner.cancel();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_FALSE(runner.state().finished);
    EXPECT_EQ(runner.builds, 0);
    EXPECT_EQ(runner.loadStops, 1);
    EXPECT_EQ(runner.keepAwake, (std::vector<bool> { true, false }));
    EXPECT_EQ(clock->liveTimers(), 0);
    const int published = runner.published;
    clock->tick();
    EXPECT_EQ(runner.published, published);
}

TEST_F(StressTestRunnerTest, ResetAfterAFinishedRunBringsBackTheDefault)
{
    runner.start(60s);
    clock->tick();
    runner.stop();
    ASSERT_TRUE(runner.state().finished);
    runner.reset();
    EXPECT_EQ(runner.state(), TestState {});
    EXPECT_EQ(runner.state().duration, 180s);
}

TEST_F(StressTestRunnerTest, TheRunEndsAtItsDurationWithElapsedFromTheWallClock)
{
    runner.start(3s);
    EXPECT_EQ(runner.state().samples, 1) << "the first sample is taken at once";
    EXPECT_EQ(runner.state().elapsed, 0s);
    clock->advance(400ms);
    clock->tick();
    EXPECT_EQ(runner.state().elapsed, 1400ms);
    clock->tick();
    EXPECT_TRUE(runner.isRunning());
    clock->tick();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runner.state().elapsed, 3400ms);
    EXPECT_EQ(runner.state().reason, std::nullopt);
    EXPECT_EQ(runner.keepAwake, (std::vector<bool> { true, false }));
    EXPECT_EQ(clock->liveTimers(), 0);
}

TEST_F(StressTestRunnerTest, ATickThatThrowsIsDroppedAndTheNextFiringSamplesAgain)
{
    runner.start(60s);
    runner.throwNext = true;
    clock->tick();
    EXPECT_TRUE(runner.isRunning());
    EXPECT_EQ(runner.state().samples, 1);
    clock->tick();
    EXPECT_EQ(runner.state().samples, 2);
}

TEST_F(StressTestRunnerTest, TheHoldersOwnStopMessageEndsTheRunWithIt)
{
    runner.ticks = { StressTickResult {}, StressTickResult { QStringLiteral("stuck sensor"), std::nullopt, false } };
    runner.start(60s);
    clock->tick();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runner.state().reason, QStringLiteral("stuck sensor"));
    EXPECT_EQ(runner.state().samples, 2);
}

} // namespace
} // namespace brenvik
