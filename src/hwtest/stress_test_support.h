#pragma once

#include "hwtest/cpu_stress_notifier.h"
#include "hwtest/gpu_stress_notifier.h"
#include "hwtest/stress_time.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace brenvik::testing {

// A clock that moves and a timer that fires only when the test says so.
class FakeStressTime final : public StressTime {
public:
    // A fixed moment in the past, so load workers started at it end at once.
    static constexpr Clock::time_point kStart { std::chrono::seconds(1700000000) };

    explicit FakeStressTime(Clock::time_point start = kStart)
        : m_now(start)
    {
    }

    Clock::time_point now() const override { return m_now; }
    std::unique_ptr<QObject> every(std::chrono::milliseconds period, std::function<void()> fire) override;

    void advance(std::chrono::microseconds by) { m_now += by; }
    // Moves the clock by the timer's period and fires every live timer once.
    void tick();
    int liveTimers() const { return static_cast<int>(m_timers.size()); }
    int timersMade() const { return m_made; }

private:
    struct Timer;

    Clock::time_point m_now;
    std::chrono::milliseconds m_period { 1000 };
    std::vector<Timer*> m_timers;
    int m_made = 0;
};

// A reading that arrives when the test releases it: a sensor that hangs.
class Gate {
public:
    QCoro::Task<void> wait()
    {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_waiting.push_back(promise);
        co_await promise->future();
    }
    // Lets every waiting reading go on.
    void open()
    {
        for (const std::shared_ptr<QPromise<void>>& promise : std::exchange(m_waiting, {})) {
            promise->finish();
        }
    }
    int waiting() const { return static_cast<int>(m_waiting.size()); }

private:
    std::vector<std::shared_ptr<QPromise<void>>> m_waiting;
};

// Graphics sensors answering from scripts, one entry per reading, the last
// entry repeating; a reading while the gate is shut waits for it.
class ScriptedGpuSensors final : public GpuStressSensors {
public:
    struct Counters {
        std::vector<Json> rows;
        bool fails = false;
    };

    std::deque<Counters> counters { Counters {} };
    std::deque<std::optional<double>> gpu { std::nullopt };
    std::deque<std::optional<CpuTemperature>> cpu { std::nullopt };
    Gate* gate = nullptr;
    int cpuReads = 0;
    int gpuReads = 0;

    QCoro::Task<std::vector<Json>> engineCounters() override;
    QCoro::Task<std::optional<double>> gpuTemperature() override;
    QCoro::Task<std::optional<CpuTemperature>> cpuTemperature() override;
};

// Processor sensors answering from scripts in the same way.
class ScriptedCpuSensors final : public CpuStressSensors {
public:
    std::deque<std::optional<CpuTempReading>> native { std::nullopt };
    std::deque<std::optional<double>> zone { std::nullopt };
    std::deque<std::optional<Json>> counters { std::nullopt };
    std::deque<std::vector<Json>> fans { {} };
    bool fansFail = false;
    std::deque<std::optional<std::vector<int>>> dell { std::nullopt };
    int dellReads = 0;

    std::optional<CpuTempReading> nativeReading() override;
    QCoro::Task<std::optional<CpuTemperature>> temperature(bool skipThermalZone) override;
    QCoro::Task<std::optional<double>> thermalZone() override;
    QCoro::Task<std::optional<Json>> processorCounters() override;
    QCoro::Task<std::vector<Json>> fanRows() override;
    QCoro::Task<std::optional<std::vector<int>>> dellFanSpeeds() override;
};

// The next entry of a script; the last one stays.
template <typename T> T nextOf(std::deque<T>& script)
{
    if (script.empty()) {
        throw std::logic_error("empty script");
    }
    T value = script.front();
    if (script.size() > 1) {
        script.pop_front();
    }
    return value;
}

// A counter row of one graphics engine.
Json engineRow(const char* name, Json utilization);
// A processor counter row giving `mhz` (nominal frequency at 100 %).
Json clockRow(std::int64_t mhz);

} // namespace brenvik::testing
