#include "hwtest/stress_test_support.h"

#include <algorithm>

namespace brenvik::testing {

struct FakeStressTime::Timer final : QObject {
    Timer(FakeStressTime& owner, std::function<void()> fire)
        : owner(owner)
        , fire(std::move(fire))
    {
        owner.m_timers.push_back(this);
    }
    ~Timer() override { std::erase(owner.m_timers, this); }

    FakeStressTime& owner;
    std::function<void()> fire;
};

std::unique_ptr<QObject> FakeStressTime::every(std::chrono::milliseconds period, std::function<void()> fire)
{
    m_period = period;
    ++m_made;
    return std::make_unique<Timer>(*this, std::move(fire));
}

void FakeStressTime::tick()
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

QCoro::Task<std::vector<Json>> ScriptedGpuSensors::engineCounters()
{
    const Counters next = nextOf(counters);
    if (gate != nullptr) {
        co_await gate->wait();
    }
    if (next.fails) {
        throw std::runtime_error("Invalid class");
    }
    co_return next.rows;
}

QCoro::Task<std::optional<double>> ScriptedGpuSensors::gpuTemperature()
{
    ++gpuReads;
    co_return nextOf(gpu);
}

QCoro::Task<std::optional<CpuTemperature>> ScriptedGpuSensors::cpuTemperature()
{
    ++cpuReads;
    co_return nextOf(cpu);
}

std::optional<CpuTempReading> ScriptedCpuSensors::nativeReading()
{
    return nextOf(native);
}

QCoro::Task<std::optional<CpuTemperature>> ScriptedCpuSensors::temperature(bool skipThermalZone)
{
    if (const std::optional<CpuTempReading> reading = nativeReading(); reading && reading->package) {
        co_return CpuTemperature { *reading->package, CpuTempSource::silicon };
    }
    if (skipThermalZone) {
        co_return std::nullopt;
    }
    if (const std::optional<double> celsius = nextOf(zone)) {
        co_return CpuTemperature { *celsius, CpuTempSource::acpiZone };
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<double>> ScriptedCpuSensors::thermalZone()
{
    co_return nextOf(zone);
}

QCoro::Task<std::optional<Json>> ScriptedCpuSensors::processorCounters()
{
    co_return nextOf(counters);
}

QCoro::Task<std::vector<Json>> ScriptedCpuSensors::fanRows()
{
    if (fansFail) {
        throw std::runtime_error("Invalid class");
    }
    co_return nextOf(fans);
}

QCoro::Task<std::optional<std::vector<int>>> ScriptedCpuSensors::dellFanSpeeds()
{
    ++dellReads;
    co_return nextOf(dell);
}

Json engineRow(const char* name, Json utilization)
{
    return Json { { "Name", name }, { "UtilizationPercentage", std::move(utilization) } };
}

Json clockRow(std::int64_t mhz)
{
    return Json { { "ProcessorFrequency", mhz }, { "PercentProcessorPerformance", 100 } };
}

} // namespace brenvik::testing
