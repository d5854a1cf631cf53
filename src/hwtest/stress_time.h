#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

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

// Whole milliseconds since 1970-01-01 UTC, rounded down.
std::int64_t millisecondsSinceEpoch(StressTime::Clock::time_point time);

} // namespace brenvik
