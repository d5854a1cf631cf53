#include "hwtest/gpu_stress_notifier.h"

#include "data/history_store.h"
#include "system/nvidia_gpu_temperature.h"

#include <QPointer>

namespace brenvik {

const QString kGpuEngineCounterClass = QStringLiteral("Win32_PerfFormattedData_GPUPerformanceCounters_GPUEngine");

namespace {

// How long a sensor check's answer is kept.
constexpr std::chrono::seconds kSensorCheckLifetime { 10 };

// Never fails: a result that cannot be written leaves the history as it was.
QCoro::Task<void> recordQuietly(HistoryStore& store, StressMachineIdentity machine, QString verdict,
    std::optional<double> peakTemperature, std::optional<double> peakUtilization)
{
    try {
        co_await store.recordGpuStressResult(machine.biosSerial, machine.boardSerial, machine.diskSerial, machine.processorId,
            verdict, peakTemperature, peakUtilization);
    } catch (...) {
        qCWarning(lcStress) << "the graphics stress result was not recorded:" << describeError(std::current_exception());
    }
}

} // namespace

SystemGpuStressSensors::SystemGpuStressSensors(SystemQueryService& service, CpuTempNative& native)
    : m_service(service)
    , m_native(native)
{
}

QCoro::Task<std::vector<Json>> SystemGpuStressSensors::engineCounters()
{
    return m_service.queryCim(kGpuEngineCounterClass, { QStringLiteral("Name"), QStringLiteral("UtilizationPercentage") });
}

QCoro::Task<std::optional<double>> SystemGpuStressSensors::gpuTemperature()
{
    return readNvidiaGpuTemperature();
}

QCoro::Task<std::optional<CpuTemperature>> SystemGpuStressSensors::cpuTemperature()
{
    return readCpuTemperature(m_native, m_service);
}

GpuStressNotifier::GpuStressNotifier(std::unique_ptr<GpuStressSensors> sensors, HistoryStore* history, StressRunnerOptions options)
    : StressTestRunner<GpuStressState>(std::move(options))
    , m_sensors(std::move(sensors))
    , m_history(history)
{
}

GpuStressNotifier::~GpuStressNotifier()
{
    cancel();
}

void GpuStressNotifier::start(std::chrono::microseconds duration)
{
    // A second start would clear the flags of the run in progress.
    if (isRunning()) {
        return;
    }
    m_flags = {};
    m_anyTemperatureSeen = false;
    m_sensorCheckedAt.reset();
    m_sensorCheckValue = false;
    startRun(duration);
}

QCoro::Task<bool> GpuStressNotifier::recheckSensor()
{
    m_sensorCheckedAt.reset();
    return sensorAvailable();
}

QCoro::Task<std::pair<GpuStressState, StressTickResult>> GpuStressNotifier::sampleOnce(std::chrono::microseconds elapsed)
{
    QPointer<GpuStressNotifier> self(this);
    bool countersAvailable = state().countersAvailable;
    std::optional<double> utilization;
    try {
        utilization = gpuUtilizationFromCounters(co_await m_sensors->engineCounters());
    } catch (...) {
        qCDebug(lcStress) << "graphics counters:" << describeError(std::current_exception());
    }
    if (!self) {
        co_return {};
    }
    // Once the counters failed they count as unavailable for the rest of the run.
    if (!utilization) {
        countersAvailable = false;
    }
    if (utilization) {
        m_flags.utilizationSeen = true;
        m_flags.utilizationFailStreak = 0;
    } else if (m_flags.utilizationSeen) {
        ++m_flags.utilizationFailStreak;
    }

    const std::optional<double> gpuTemperature = co_await m_sensors->gpuTemperature();
    if (!self) {
        co_return {};
    }
    if (gpuTemperature) {
        m_flags.gpuTemperatureSeen = true;
    }
    const std::optional<CpuTemperature> cpuTemperature = co_await m_sensors->cpuTemperature();
    if (!self) {
        co_return {};
    }

    GpuStressState next = state();
    next.samples.push_back(GpuStressSample { elapsed, utilization, gpuTemperature,
        cpuTemperature ? std::optional<double>(cpuTemperature->temperature) : std::nullopt,
        cpuTemperature ? std::optional<CpuTempSource>(cpuTemperature->source) : std::nullopt });
    next.countersAvailable = countersAvailable;
    next.gpuTemperatureSeen = m_flags.gpuTemperatureSeen;

    const std::optional<double> tickTemperature = gpuTemperature ? gpuTemperature : next.samples.back().cpuTemperature;
    if (tickTemperature) {
        m_anyTemperatureSeen = true;
    }
    co_return { std::move(next), StressTickResult { std::nullopt, tickTemperature, !tickTemperature && m_anyTemperatureSeen } };
}

QCoro::Task<bool> GpuStressNotifier::sensorAvailable()
{
    const StressTime::Clock::time_point now = time().now();
    if (m_sensorCheckedAt && now - *m_sensorCheckedAt < kSensorCheckLifetime) {
        co_return m_sensorCheckValue;
    }
    bool answer = m_flags.gpuTemperatureSeen;
    if (!answer) {
        QPointer<GpuStressNotifier> self(this);
        answer = (co_await m_sensors->cpuTemperature()).has_value();
        if (!self) {
            co_return false;
        }
        if (!answer) {
            answer = (co_await m_sensors->gpuTemperature()).has_value();
            if (!self) {
                co_return false;
            }
        }
    }
    m_sensorCheckedAt = now;
    m_sensorCheckValue = answer;
    co_return answer;
}

GpuStressState GpuStressNotifier::buildResult(const GpuStressState& state, const std::optional<QString>& reason)
{
    GpuStressRunFlags flags = m_flags;
    flags.gpuTemperatureSeen = state.gpuTemperatureSeen;
    const GpuStressResult result { state.samples, judgeGpuStress(state.samples, flags, reason.has_value()), reason.has_value(), reason };
    GpuStressState finished = state;
    finished.result = result;
    finished.running = false;
    // A run a safety stop cut short is no evidence of stable graphics, so
    // "healthy" from such a run stays out of the machine's record.
    if (!(result.stoppedEarly && result.verdict == GpuStressVerdict::healthy)) {
        saveToHistory(result);
    }
    return finished;
}

QCoro::Task<void> GpuStressNotifier::stopLoad()
{
    // The page paints the load and stops its painters itself.
    co_return;
}

void GpuStressNotifier::saveToHistory(const GpuStressResult& result)
{
    if (m_history == nullptr || !m_identity) {
        return;
    }
    const std::optional<StressMachineIdentity> machine = m_identity();
    if (!machine) {
        return;
    }
    recordQuietly(*m_history, *machine, toString(result.verdict), result.peakTemperature(), result.peakUtilization());
}

} // namespace brenvik
