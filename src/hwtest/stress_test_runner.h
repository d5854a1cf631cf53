#pragma once

#include "base/holder.h"
#include "hwtest/stress_log.h"
#include "hwtest/stress_time.h"
#include "system/win32/thread_execution.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace brenvik {

// What one sampling tick hands back to the runner.
struct StressTickResult {
    // Stops the run at once with this text as its reason.
    std::optional<QString> stopMessage;
    // The temperature the safety cutoff watches for this tick.
    std::optional<double> temperature;
    // No temperature although one was expected (the holder says what it expects).
    bool temperatureMissing = false;

    bool operator==(const StressTickResult&) const = default;
};

inline constexpr std::chrono::microseconds kDefaultStressDuration = std::chrono::minutes(3);
// A tick temperature at or above this stops the run.
inline constexpr double kStressSafetyStopCelsius = 97.0;
// Armed, this many ticks in a row without a temperature stop the run…
inline constexpr int kStressMissingTicksLimit = 5;
// …as do this many timer firings since the last tick that had one.
inline constexpr int kStressSecondsWithoutTemperatureLimit = 10;
// A tick still busy this long after the chosen duration is abandoned.
inline constexpr std::chrono::seconds kStressHungTickGrace { 10 };

// The stop reasons, in the current language of the catalogue.
QString overTemperatureStopReason();
QString temperatureLostStopReason();

// What a runner runs with besides its hooks.
struct StressRunnerOptions {
    std::shared_ptr<StressTime> time = systemStressTime();
    std::function<void(bool)> keepAwake = win32::setKeepAwake;
};

// The engine of the graphics and the processor stress tests: one run at a
// time, sampled once a second through the holder's hooks, with the safety
// stops, a state published after every sample and one result at the end.
// `State` carries running, elapsed and duration; its default is the idle state.
// Everything runs on the event loop; at most one tick is in progress.
template <typename State>
class StressTestRunner : public Holder {
public:
    const State& state() const { return m_state; }
    bool isRunning() const { return m_running; }

    // Ends the run with a verdict; the second stop of a run does nothing. The
    // "Stop" button gives no reason.
    QCoro::Task<void> stop(std::optional<QString> reason = std::nullopt)
    {
        if (!m_running) {
            co_return;
        }
        m_running = false;
        m_timer.reset();
        const std::uint64_t run = m_run;
        QPointer<StressTestRunner> self(this);
        co_await stopLoadQuietly();
        // A cancel or a new start while the load stopped has the last word.
        if (!self || run != m_run) {
            co_return;
        }
        releaseKeepAwake();
        publish(buildResult(m_state, reason));
    }

    // Ends the run without a verdict and publishes nothing (the page that
    // cancels is going away).
    void cancel()
    {
        m_timer.reset();
        m_running = false;
        ++m_run;
        stopLoadQuietly();
        releaseKeepAwake();
    }

    // Cancels, then brings back the idle state.
    void reset()
    {
        cancel();
        publish(State {});
    }

protected:
    explicit StressTestRunner(StressRunnerOptions options)
        : m_time(std::move(options.time))
        , m_keepAwake(std::move(options.keepAwake))
    {
    }

    StressTime& time() const { return *m_time; }
    std::chrono::microseconds runDuration() const { return m_duration; }

    // Begins a run; ignored while one is active.
    void startRun(std::chrono::microseconds duration)
    {
        if (m_running) {
            return;
        }
        m_running = true;
        ++m_run;
        m_duration = duration;
        m_missingStreak = 0;
        m_secondsWithoutTemperature = 0;
        m_temperatureExpected = false;
        State first;
        first.running = true;
        first.elapsed = std::chrono::microseconds(0);
        first.duration = duration;
        publish(withRunFlags(std::move(first)));
        if (m_keepAwake && !m_keptAwake) {
            m_keepAwake(true);
            m_keptAwake = true;
        }
        m_startedAt = time().now();
        m_timer = time().every(std::chrono::seconds(1), [this] { secondTick(); });
        sampleTick();
    }

    // One sample: the state with it appended and what the safety stops watch.
    virtual QCoro::Task<std::pair<State, StressTickResult>> sampleOnce(std::chrono::microseconds elapsed) = 0;
    // Whether a temperature source answers, which arms the safety cutoff.
    virtual QCoro::Task<bool> sensorAvailable() = 0;
    // The finished state of a run: running false and the result.
    virtual State buildResult(const State& state, const std::optional<QString>& reason) = 0;
    virtual QCoro::Task<void> stopLoad() = 0;
    // The holder's own flags that every published state of a run carries.
    virtual State withRunFlags(State state) const { return state; }

private:
    void publish(State state)
    {
        m_state = std::move(state);
        emit changed();
    }

    void releaseKeepAwake()
    {
        if (m_keptAwake) {
            m_keptAwake = false;
            m_keepAwake(false);
        }
    }

    QCoro::Task<void> stopLoadQuietly()
    {
        try {
            co_await stopLoad();
        } catch (...) {
            qCWarning(lcStress) << "stopping the load failed:" << describeError(std::current_exception());
        }
    }

    std::chrono::microseconds sinceStart() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(time().now() - *m_startedAt);
    }

    void secondTick()
    {
        if (!m_running) {
            return;
        }
        ++m_secondsWithoutTemperature;
        if (m_temperatureExpected && m_secondsWithoutTemperature >= kStressSecondsWithoutTemperatureLimit) {
            stop(temperatureLostStopReason());
            return;
        }
        if (m_tickBusy) {
            // The sampling hung past the end: judge the samples taken so far.
            if (m_startedAt && sinceStart() >= m_duration + kStressHungTickGrace) {
                stop();
            }
            return;
        }
        sampleTick();
    }

    QCoro::Task<void> sampleTick()
    {
        if (!m_running || !m_startedAt || m_tickBusy) {
            co_return;
        }
        m_tickBusy = true;
        QPointer<StressTestRunner> self(this);
        try {
            co_await sampleSteps(self);
        } catch (...) {
            qCWarning(lcStress) << "a sampling tick failed:" << describeError(std::current_exception());
        }
        if (self) {
            m_tickBusy = false;
        }
    }

    // The tick's steps; a stop ends them.
    QCoro::Task<void> sampleSteps(QPointer<StressTestRunner> self)
    {
        const std::uint64_t run = m_run;
        const std::chrono::microseconds elapsed = sinceStart();
        const bool armed = co_await sensorAvailable();
        if (!self) {
            co_return;
        }
        if (armed) {
            m_temperatureExpected = true;
        }
        std::pair<State, StressTickResult> sample = co_await sampleOnce(elapsed);
        // A stop or cancel (and maybe a new start) came while the sensors were read.
        if (!self || !m_running || run != m_run) {
            co_return;
        }
        State& next = sample.first;
        const StressTickResult& tick = sample.second;
        next.running = true;
        next.elapsed = elapsed;
        publish(withRunFlags(std::move(next)));
        if (tick.stopMessage) {
            co_await stop(*tick.stopMessage);
            co_return;
        }
        if (tick.temperature) {
            m_secondsWithoutTemperature = 0;
            m_temperatureExpected = true;
            if (*tick.temperature >= kStressSafetyStopCelsius) {
                co_await stop(overTemperatureStopReason());
                co_return;
            }
        }
        if (m_temperatureExpected && tick.temperatureMissing) {
            if (++m_missingStreak >= kStressMissingTicksLimit) {
                co_await stop(temperatureLostStopReason());
                co_return;
            }
        } else if (tick.temperature) {
            m_missingStreak = 0;
        }
        if (elapsed >= m_duration) {
            co_await stop();
        }
    }

    std::shared_ptr<StressTime> m_time;
    std::function<void(bool)> m_keepAwake;
    State m_state;
    bool m_running = false;
    // Counts starts and cancels, so a stop that waited knows whether its run is still the current one.
    std::uint64_t m_run = 0;
    std::chrono::microseconds m_duration = kDefaultStressDuration;
    std::optional<StressTime::Clock::time_point> m_startedAt;
    std::unique_ptr<QObject> m_timer;
    bool m_tickBusy = false;
    bool m_keptAwake = false;
    int m_missingStreak = 0;
    int m_secondsWithoutTemperature = 0;
    bool m_temperatureExpected = false;
};

} // namespace brenvik
