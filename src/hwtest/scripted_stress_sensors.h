#pragma once

#include "base/json.h"
#include "hwtest/cpu_stress_notifier.h"
#include "hwtest/gpu_stress_notifier.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace brenvik {

// The next entry of a script; the last one stays for every later reading.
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

// Graphics sensors that answer from scripts, one entry per reading: the
// gallery and the tests play a run through with them.
class ScriptedGpuSensors final : public GpuStressSensors {
public:
    struct Counters {
        std::vector<Json> rows;
        bool fails = false;
    };

    std::deque<Counters> counters { Counters {} };
    std::deque<std::optional<double>> gpu { std::nullopt };
    std::deque<std::optional<CpuTemperature>> cpu { std::nullopt };
    // Awaited before every reading answers, when set (readings that hang).
    std::function<QCoro::Task<void>()> hold;
    int cpuReads = 0;
    int gpuReads = 0;

    QCoro::Task<std::vector<Json>> engineCounters() override;
    QCoro::Task<std::optional<double>> gpuTemperature() override;
    QCoro::Task<std::optional<CpuTemperature>> cpuTemperature() override;
};

// Processor sensors that answer from scripts in the same way. A native
// reading stands before the thermal zone, as on a machine.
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

// A graphics-engine counter row.
Json engineRow(const char* name, Json utilization);
// A processor counter row giving `mhz` (the nominal frequency at 100 %).
Json clockRow(std::int64_t mhz);
// A Win32_Fan row.
Json fanRow(Json desiredSpeed);

} // namespace brenvik
