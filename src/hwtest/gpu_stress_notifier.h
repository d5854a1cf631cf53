#pragma once

#include "base/json.h"
#include "hwtest/gpu_stress_result.h"
#include "hwtest/stress_test_runner.h"
#include "system/cpu_temperature.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class HistoryStore;

// What the graphics test reads once a tick.
class GpuStressSensors {
public:
    virtual ~GpuStressSensors() = default;

    // The graphics-engine counter rows ("Name", "UtilizationPercentage");
    // throws when the query fails.
    virtual QCoro::Task<std::vector<Json>> engineCounters() = 0;
    // The NVIDIA graphics processor's temperature; none without one.
    virtual QCoro::Task<std::optional<double>> gpuTemperature() = 0;
    // The processor's temperature (its own sensors, else the thermal zones).
    virtual QCoro::Task<std::optional<CpuTemperature>> cpuTemperature() = 0;
};

// The sensors of this machine: the Windows performance counters, "nvidia-smi"
// and the processor temperature readers.
class SystemGpuStressSensors final : public GpuStressSensors {
public:
    SystemGpuStressSensors(SystemQueryService& service, CpuTempNative& native);

    QCoro::Task<std::vector<Json>> engineCounters() override;
    QCoro::Task<std::optional<double>> gpuTemperature() override;
    QCoro::Task<std::optional<CpuTemperature>> cpuTemperature() override;

private:
    SystemQueryService& m_service;
    CpuTempNative& m_native;
};

extern const QString kGpuEngineCounterClass;

// Whose history a graphics result goes into: the identity parts of the held
// quick scan's machine.
struct StressMachineIdentity {
    std::optional<QString> biosSerial;
    std::optional<QString> boardSerial;
    std::optional<QString> diskSerial;
    std::optional<QString> processorId;
};

// The identity of the machine a scan is held for; none without a snapshot.
using StressIdentitySource = std::function<std::optional<StressMachineIdentity>()>;

// The state holder of the graphics stress test: it measures while the page
// paints the load, judges the run and records the verdict in the machine's
// latest stored scan.
class GpuStressNotifier final : public StressTestRunner<GpuStressState> {
public:
    // Without a history store nothing is recorded.
    GpuStressNotifier(std::unique_ptr<GpuStressSensors> sensors, HistoryStore* history, StressRunnerOptions options = {});
    ~GpuStressNotifier() override;

    // The page hands over where the machine's identity comes from; the quick
    // scan lives above this library.
    void setIdentitySource(StressIdentitySource identity) { m_identity = std::move(identity); }

    // Clears the run flags and starts a run; ignored while one is active.
    void start(std::chrono::microseconds duration);

    // Forgets the cached sensor answer and checks again.
    QCoro::Task<bool> recheckSensor();

    const GpuStressRunFlags& runFlags() const { return m_flags; }

protected:
    QCoro::Task<std::pair<GpuStressState, StressTickResult>> sampleOnce(std::chrono::microseconds elapsed) override;
    QCoro::Task<bool> sensorAvailable() override;
    GpuStressState buildResult(const GpuStressState& state, const std::optional<QString>& reason) override;
    QCoro::Task<void> stopLoad() override;

private:
    void saveToHistory(const GpuStressResult& result);

    std::unique_ptr<GpuStressSensors> m_sensors;
    HistoryStore* m_history;
    StressIdentitySource m_identity;
    GpuStressRunFlags m_flags;
    bool m_anyTemperatureSeen = false;
    std::optional<StressTime::Clock::time_point> m_sensorCheckedAt;
    bool m_sensorCheckValue = false;
};

} // namespace brenvik
