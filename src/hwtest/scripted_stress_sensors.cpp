#include "hwtest/scripted_stress_sensors.h"

namespace brenvik {

QCoro::Task<std::vector<Json>> ScriptedGpuSensors::engineCounters()
{
    const Counters next = nextOf(counters);
    if (hold) {
        co_await hold();
    }
    if (next.fails) {
        throw std::runtime_error("Invalid class");
    }
    co_return next.rows;
}

QCoro::Task<std::optional<double>> ScriptedGpuSensors::gpuTemperature()
{
    ++gpuReads;
    const std::optional<double> next = nextOf(gpu);
    if (hold) {
        co_await hold();
    }
    co_return next;
}

QCoro::Task<std::optional<CpuTemperature>> ScriptedGpuSensors::cpuTemperature()
{
    ++cpuReads;
    const std::optional<CpuTemperature> next = nextOf(cpu);
    if (hold) {
        co_await hold();
    }
    co_return next;
}

std::optional<CpuTempReading> ScriptedCpuSensors::nativeReading()
{
    return nextOf(native);
}

QCoro::Task<std::optional<CpuTemperature>> ScriptedCpuSensors::temperature(bool skipThermalZone)
{
    if (const std::optional<CpuTempReading> reading = nativeReading(); reading && (reading->package || reading->hottestCore)) {
        co_return CpuTemperature { reading->package ? *reading->package : *reading->hottestCore, CpuTempSource::silicon };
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

Json fanRow(Json desiredSpeed)
{
    return Json { { "DesiredSpeed", std::move(desiredSpeed) } };
}

} // namespace brenvik
