#include "hwtest/cpu_stress_notifier.h"

#include "base/app_localizations.h"
#include "system/cpu_clock.h"
#include "system/json_readers.h"
#include "system/processor_count.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

// A thermal zone that stays within this of its first reading…
constexpr double kFixedReadingTolerance = 0.05;
// …for this many readings is stuck.
constexpr int kFixedReadingLimit = 20;
// Zone readings are decimals; 50.05 − 50.0 lands a hair under 0.05 in binary.
constexpr double kReadingEpsilon = 1e-9;

} // namespace

SystemCpuStressSensors::SystemCpuStressSensors(SystemQueryService& service, CpuTempNative& native, DellFanNative& dellFan)
    : m_service(service)
    , m_native(native)
    , m_dellFan(dellFan)
{
}

std::optional<CpuTempReading> SystemCpuStressSensors::nativeReading()
{
    return m_native.read();
}

QCoro::Task<std::optional<CpuTemperature>> SystemCpuStressSensors::temperature(bool skipThermalZone)
{
    return readCpuTemperatureForThermalTest(m_native, m_service, skipThermalZone);
}

QCoro::Task<std::optional<double>> SystemCpuStressSensors::thermalZone()
{
    return readThermalZoneTemperature(m_service);
}

QCoro::Task<std::optional<Json>> SystemCpuStressSensors::processorCounters()
{
    return m_service.queryCimFirst(kProcessorCounterClass, kProcessorCounterProperties, kProcessorCounterFilter);
}

QCoro::Task<std::vector<Json>> SystemCpuStressSensors::fanRows()
{
    return m_service.queryCim(QStringLiteral("Win32_Fan"), { QStringLiteral("DesiredSpeed") });
}

QCoro::Task<std::optional<std::vector<int>>> SystemCpuStressSensors::dellFanSpeeds()
{
    return m_dellFan.readSpeeds();
}

std::optional<std::int64_t> fanSpeedFromRows(const std::vector<Json>& rows)
{
    std::optional<std::int64_t> fastest;
    for (const Json& row : rows) {
        const std::optional<std::int64_t> speed = jsonNonZeroInt(jsonField(row, "DesiredSpeed"));
        if (speed && *speed > 0 && (!fastest || *speed > *fastest)) {
            fastest = speed;
        }
    }
    return fastest;
}

CpuStressNotifier::CpuStressNotifier(
    std::unique_ptr<CpuStressSensors> sensors, ValueHolder<bool>& fixedAcpiSensor, CpuStressOptions options)
    : StressTestRunner<CpuStressState>(std::move(options.runner))
    , m_sensors(std::move(sensors))
    , m_fixedAcpiSensor(fixedAcpiSensor)
    , m_processorCount(options.processorCount ? std::move(options.processorCount) : processorCount)
{
}

CpuStressNotifier::~CpuStressNotifier()
{
    cancel();
}

void CpuStressNotifier::start(std::chrono::microseconds duration)
{
    // A second start would add a second set of workers.
    if (isRunning()) {
        return;
    }
    m_fixedFlagAtStart = m_fixedAcpiSensor.value();
    m_fixedSensorThisRun = false;
    m_temperatureAvailable = m_fixedFlagAtStart ? m_sensors->nativeReading().has_value() : true;
    m_missingTemperatureStreak = 0;
    m_lastTickHadTemperature.reset();
    m_firstAcpiReading.reset();
    m_fixedReadingCount = 0;
    m_variationSeen = false;
    m_workers.start(loadWorkerCount(m_processorCount()), millisecondsSinceEpoch(time().now() + duration));
    startRun(duration);
}

QCoro::Task<bool> CpuStressNotifier::checkSensor()
{
    if (m_sensors->nativeReading()) {
        co_return true;
    }
    if (m_fixedAcpiSensor.value()) {
        co_return false;
    }
    co_return (co_await m_sensors->thermalZone()).has_value();
}

bool CpuStressNotifier::countZoneReading(double celsius)
{
    if (!m_firstAcpiReading) {
        m_firstAcpiReading = celsius;
        m_fixedReadingCount = 1;
    } else if (std::abs(celsius - *m_firstAcpiReading) + kReadingEpsilon >= kFixedReadingTolerance) {
        m_variationSeen = true;
        return false;
    } else {
        ++m_fixedReadingCount;
    }
    return m_fixedReadingCount >= kFixedReadingLimit;
}

std::pair<CpuStressState, StressTickResult> CpuStressNotifier::stopForFixedSensor()
{
    m_temperatureAvailable = false;
    m_lastTickHadTemperature = false;
    m_fixedSensorThisRun = true;
    m_fixedAcpiSensor.set(true);
    CpuStressState next = state();
    // The zone's values were never the processor's.
    for (CpuStressSample& sample : next.samples) {
        sample.temperature.reset();
    }
    next.temperatureAvailable = false;
    return { std::move(next), StressTickResult { currentAppLocalizations().cpuStressFixedSensorStop(), std::nullopt, false } };
}

QCoro::Task<std::optional<std::int64_t>> CpuStressNotifier::readClock()
{
    try {
        co_return effectiveCpuClockMhz(co_await m_sensors->processorCounters());
    } catch (...) {
        qCDebug(lcStress) << "processor counters:" << describeError(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<CpuStressNotifier::Fan> CpuStressNotifier::readFan()
{
    QPointer<CpuStressNotifier> self(this);
    try {
        if (const std::optional<std::int64_t> rpm = fanSpeedFromRows(co_await m_sensors->fanRows())) {
            co_return Fan { rpm, FanSource::windows };
        }
    } catch (...) {
        qCDebug(lcStress) << "fan rows:" << describeError(std::current_exception());
    }
    if (!self) {
        co_return Fan {};
    }
    const std::optional<std::vector<int>> speeds = co_await m_sensors->dellFanSpeeds();
    if (speeds && !speeds->empty()) {
        co_return Fan { *std::max_element(speeds->begin(), speeds->end()), FanSource::dellSmm };
    }
    co_return Fan {};
}

QCoro::Task<std::pair<CpuStressState, StressTickResult>> CpuStressNotifier::sampleOnce(std::chrono::microseconds elapsed)
{
    QPointer<CpuStressNotifier> self(this);
    const std::optional<CpuTemperature> reading = co_await m_sensors->temperature(m_fixedFlagAtStart);
    if (!self) {
        co_return {};
    }
    const std::optional<double> temperature = reading ? std::optional<double>(reading->temperature) : std::nullopt;
    // The processor's own sensors never take part: only a zone can be stuck.
    if (reading && reading->source == CpuTempSource::acpiZone && !m_variationSeen && countZoneReading(reading->temperature)) {
        co_return stopForFixedSensor();
    }
    m_lastTickHadTemperature = temperature.has_value();
    if (temperature) {
        m_missingTemperatureStreak = 0;
        m_temperatureAvailable = true;
    } else if (++m_missingTemperatureStreak >= kStressMissingTicksLimit) {
        m_temperatureAvailable = false;
    }

    std::optional<std::int64_t> clock = co_await readClock();
    if (!self) {
        co_return {};
    }
    const Fan fan = co_await readFan();
    if (!self) {
        co_return {};
    }
    // The workers end at the deadline: a clock taken from then on is no load reading.
    if (elapsed >= state().duration) {
        clock.reset();
    }

    CpuStressState next = state();
    next.samples.push_back(CpuStressSample { elapsed, temperature, clock, fan.rpm });
    next.fanAvailable = fan.rpm.has_value();
    next.temperatureAvailable = m_temperatureAvailable;
    next.temperatureSource = reading ? std::optional<CpuTempSource>(reading->source) : std::nullopt;
    next.fanSource = fan.source;
    co_return { std::move(next), StressTickResult { std::nullopt, temperature, !temperature } };
}

QCoro::Task<bool> CpuStressNotifier::sensorAvailable()
{
    if (m_lastTickHadTemperature) {
        co_return *m_lastTickHadTemperature;
    }
    co_return (co_await m_sensors->temperature(m_fixedFlagAtStart)).has_value();
}

CpuStressState CpuStressNotifier::buildResult(const CpuStressState& state, const std::optional<QString>& reason)
{
    return finishCpuStress(state, reason, m_fixedSensorThisRun);
}

QCoro::Task<void> CpuStressNotifier::stopLoad()
{
    co_await m_workers.stop();
}

CpuStressState CpuStressNotifier::withRunFlags(CpuStressState state) const
{
    state.temperatureAvailable = m_temperatureAvailable;
    return state;
}

} // namespace brenvik
