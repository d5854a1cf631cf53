#include "hwtest/stress_time.h"

#include <QTimer>

namespace brenvik {

namespace {

class SystemStressTime final : public StressTime {
public:
    Clock::time_point now() const override { return Clock::now(); }

    std::unique_ptr<QObject> every(std::chrono::milliseconds period, std::function<void()> fire) override
    {
        auto timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(fire));
        timer->start(period);
        return timer;
    }
};

} // namespace

std::shared_ptr<StressTime> systemStressTime()
{
    return std::make_shared<SystemStressTime>();
}

std::int64_t millisecondsSinceEpoch(StressTime::Clock::time_point time)
{
    return std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace brenvik
