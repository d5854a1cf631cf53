#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace brenvik {

// The time a stress run goes by: the wall clock its elapsed times and its
// deadline are read from, and its one-second timer. Tests drive both by hand.
class StressTime {
public:
    using Clock = std::chrono::system_clock;

    virtual ~StressTime() = default;

    virtual Clock::time_point now() const = 0;
    // Calls `fire` on the event loop every `period` until the returned object
    // is destroyed.
    virtual std::unique_ptr<QObject> every(std::chrono::milliseconds period, std::function<void()> fire) = 0;
};

// The system clock and a QTimer.
std::shared_ptr<StressTime> systemStressTime();

// A clock that moves and a timer that fires only when told: the gallery and
// the tests play a run through with it, without waiting real seconds.
class ManualStressTime final : public StressTime {
public:
    // A fixed moment in the past, so load workers started at it end at once.
    static constexpr Clock::time_point kStart { std::chrono::seconds(1700000000) };

    explicit ManualStressTime(Clock::time_point start = kStart)
        : m_now(start)
    {
    }

    Clock::time_point now() const override { return m_now; }
    std::unique_ptr<QObject> every(std::chrono::milliseconds period, std::function<void()> fire) override;

    void advance(std::chrono::microseconds by) { m_now += by; }
    // Moves the clock on by the timer's period and fires every live timer once.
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

// Whole milliseconds since 1970-01-01 UTC, rounded down.
std::int64_t millisecondsSinceEpoch(StressTime::Clock::time_point time);

} // namespace brenvik
