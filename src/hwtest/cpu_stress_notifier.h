#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "base/json.h"
#include "hwtest/cpu_load_workers.h"
#include "hwtest/cpu_stress_result.h"
#include "hwtest/stress_test_runner.h"
#include "system/cpu_temperature.h"
#include "system/dell_fan.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// On this machine the ACPI thermal zone returned a fixed value under load, so
// it measures no processor. Set by the processor stress test; once true it
// stays true until the program ends.
inline const HolderDef<ValueHolder<bool>> fixedAcpiSensorFlag { "fixedAcpiSensorFlag",
    [](AppContainer&) { return std::make_unique<ValueHolder<bool>>(false); } };

// What the processor test reads.
class CpuStressSensors {
public:
    virtual ~CpuStressSensors() = default;

    // The processor's own sensors, through the shared service.
    virtual std::optional<CpuTempReading> nativeReading() = 0;
    // The processor's own sensors, else (unless skipped) the thermal zones.
    virtual QCoro::Task<std::optional<CpuTemperature>> temperature(bool skipThermalZone) = 0;
    virtual QCoro::Task<std::optional<double>> thermalZone() = 0;
    // The row of the whole processor of the performance counters, none
    // without one; throws when the query fails.
    virtual QCoro::Task<std::optional<Json>> processorCounters() = 0;
    // Win32_Fan's rows ("DesiredSpeed"); throws when the query fails.
    virtual QCoro::Task<std::vector<Json>> fanRows() = 0;
    // The Dell firmware's fan speeds; none when it gives none.
    virtual QCoro::Task<std::optional<std::vector<int>>> dellFanSpeeds() = 0;
};

// The sensors of this machine.
class SystemCpuStressSensors final : public CpuStressSensors {
public:
    SystemCpuStressSensors(SystemQueryService& service, CpuTempNative& native, DellFanNative& dellFan);

    std::optional<CpuTempReading> nativeReading() override;
    QCoro::Task<std::optional<CpuTemperature>> temperature(bool skipThermalZone) override;
    QCoro::Task<std::optional<double>> thermalZone() override;
    QCoro::Task<std::optional<Json>> processorCounters() override;
    QCoro::Task<std::vector<Json>> fanRows() override;
    QCoro::Task<std::optional<std::vector<int>>> dellFanSpeeds() override;

private:
    SystemQueryService& m_service;
    CpuTempNative& m_native;
    DellFanNative& m_dellFan;
};

// The largest DesiredSpeed above 0 of the fan rows; none when no row has one.
std::optional<std::int64_t> fanSpeedFromRows(const std::vector<Json>& rows);

struct CpuStressOptions {
    StressRunnerOptions runner;
    // The machine's logical processors.
    std::function<int()> processorCount;
};

// The state holder of the processor ("thermal") stress test: load workers on
// every processor but two, sampling of temperature, clock and fan, and the
// detection of a thermal zone stuck at one value.
class CpuStressNotifier final : public StressTestRunner<CpuStressState> {
public:
    CpuStressNotifier(std::unique_ptr<CpuStressSensors> sensors, ValueHolder<bool>& fixedAcpiSensor, CpuStressOptions options = {});
    ~CpuStressNotifier() override;

    // Prepares the run, starts the load workers and then the run; ignored
    // while a run is active.
    void start(std::chrono::microseconds duration);

    // The page's check, independent of a run: whether any temperature source
    // answers now.
    QCoro::Task<bool> checkSensor();

    int runningWorkers() const { return m_workers.count(); }

protected:
    QCoro::Task<std::pair<CpuStressState, StressTickResult>> sampleOnce(std::chrono::microseconds elapsed) override;
    QCoro::Task<bool> sensorAvailable() override;
    CpuStressState buildResult(const CpuStressState& state, const std::optional<QString>& reason) override;
    QCoro::Task<void> stopLoad() override;
    CpuStressState withRunFlags(CpuStressState state) const override;

private:
    // Counts a thermal-zone reading towards the fixed-sensor detection; true
    // once the zone has held one value long enough to stop the run.
    bool countZoneReading(double celsius);
    std::pair<CpuStressState, StressTickResult> stopForFixedSensor();
    QCoro::Task<std::optional<std::int64_t>> readClock();
    struct Fan {
        std::optional<std::int64_t> rpm;
        std::optional<FanSource> source;
    };
    QCoro::Task<Fan> readFan();

    std::unique_ptr<CpuStressSensors> m_sensors;
    ValueHolder<bool>& m_fixedAcpiSensor;
    std::function<int()> m_processorCount;
    CpuLoadWorkers m_workers;
    bool m_temperatureAvailable = true;
    std::optional<double> m_firstAcpiReading;
    int m_fixedReadingCount = 0;
    bool m_variationSeen = false;
    bool m_fixedSensorThisRun = false;
    bool m_fixedFlagAtStart = false;
    int m_missingTemperatureStreak = 0;
    std::optional<bool> m_lastTickHadTemperature;
};

} // namespace brenvik
