#include "hwtest/stress_time.h"

#include <QTimer>

#include <algorithm>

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

struct ManualStressTime::Timer final : QObject {
    Timer(ManualStressTime& owner, std::function<void()> fire)
        : owner(owner)
        , fire(std::move(fire))
    {
        owner.m_timers.push_back(this);
    }
    ~Timer() override { std::erase(owner.m_timers, this); }

    ManualStressTime& owner;
    std::function<void()> fire;
};

std::unique_ptr<QObject> ManualStressTime::every(std::chrono::milliseconds period, std::function<void()> fire)
{
    m_period = period;
    ++m_made;
    return std::make_unique<Timer>(*this, std::move(fire));
}

void ManualStressTime::tick()
{
    m_now += m_period;
    // A firing may stop the run and so destroy its timer.
    const std::vector<Timer*> live = m_timers;
    for (Timer* timer : live) {
        if (std::find(m_timers.begin(), m_timers.end(), timer) != m_timers.end()) {
            timer->fire();
        }
    }
}

std::int64_t millisecondsSinceEpoch(StressTime::Clock::time_point time)
{
    return std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace brenvik
