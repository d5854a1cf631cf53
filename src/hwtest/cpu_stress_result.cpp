#include "hwtest/cpu_stress_result.h"

#include "system/enum_names.h"

#include <algorithm>

namespace brenvik {

QString toString(FanSource source)
{
    return enumValueName(kFanSourceNames, source);
}

QString toString(ThermalVerdict verdict)
{
    return enumValueName(kThermalVerdictNames, verdict);
}

std::vector<std::int64_t> positiveClocks(const std::vector<CpuStressSample>& samples)
{
    std::vector<std::int64_t> clocks;
    for (const CpuStressSample& sample : samples) {
        if (sample.clockMhz && *sample.clockMhz > 0) {
            clocks.push_back(*sample.clockMhz);
        }
    }
    return clocks;
}

double clockDropPercent(const std::vector<CpuStressSample>& samples)
{
    const std::vector<std::int64_t> clocks = positiveClocks(samples);
    if (clocks.empty()) {
        return 0.0;
    }
    const auto [lowest, highest] = std::minmax_element(clocks.begin(), clocks.end());
    return (1.0 - static_cast<double>(*lowest) / static_cast<double>(*highest)) * 100.0;
}

bool allClocksEqual(const std::vector<CpuStressSample>& samples)
{
    const std::vector<std::int64_t> clocks = positiveClocks(samples);
    return clocks.size() >= 5 && std::all_of(clocks.begin(), clocks.end(), [&](std::int64_t c) { return c == clocks.front(); });
}

bool clockDataUsable(const std::vector<CpuStressSample>& samples)
{
    return !positiveClocks(samples).empty() && !allClocksEqual(samples);
}

std::optional<std::int64_t> peakClock(const std::vector<CpuStressSample>& samples)
{
    const std::vector<std::int64_t> clocks = positiveClocks(samples);
    return clocks.empty() ? std::nullopt : std::optional<std::int64_t>(*std::max_element(clocks.begin(), clocks.end()));
}

std::optional<std::int64_t> lowestClock(const std::vector<CpuStressSample>& samples)
{
    const std::vector<std::int64_t> clocks = positiveClocks(samples);
    return clocks.empty() ? std::nullopt : std::optional<std::int64_t>(*std::min_element(clocks.begin(), clocks.end()));
}

std::optional<std::int64_t> peakFan(const std::vector<CpuStressSample>& samples)
{
    std::optional<std::int64_t> peak;
    for (const CpuStressSample& sample : samples) {
        if (sample.fanRpm && (!peak || *sample.fanRpm > *peak)) {
            peak = sample.fanRpm;
        }
    }
    return peak;
}

std::optional<double> maxTemperature(const std::vector<CpuStressSample>& samples)
{
    std::optional<double> peak;
    for (const CpuStressSample& sample : samples) {
        if (sample.temperature && (!peak || *sample.temperature > *peak)) {
            peak = sample.temperature;
        }
    }
    return peak;
}

ThermalVerdict judgeCpuStress(const std::vector<CpuStressSample>& samples, bool temperatureAvailable)
{
    const std::optional<double> peak = maxTemperature(samples);
    if (peak && *peak >= 95.0) {
        return ThermalVerdict::overheating;
    }
    if (!temperatureAvailable || !peak) {
        return ThermalVerdict::unknownTemperature;
    }
    if (*peak >= 85.0 && !clockDataUsable(samples)) {
        return ThermalVerdict::throttlingUnmeasured;
    }
    if (clockDropPercent(samples) > 20.0 && *peak >= 85.0) {
        return ThermalVerdict::throttling;
    }
    return ThermalVerdict::healthy;
}

CpuStressState finishCpuStress(const CpuStressState& state, const std::optional<QString>& reason, bool fixedSensorThisRun)
{
    CpuStressResult result;
    result.samples = state.samples;
    result.maxTemperature = maxTemperature(state.samples);
    result.verdict = judgeCpuStress(state.samples, state.temperatureAvailable);
    result.stoppedEarly = reason.has_value();
    result.reason = reason;
    result.fanAvailable = state.fanAvailable;
    result.fixedSensorThisRun = fixedSensorThisRun;
    result.temperatureSource = result.maxTemperature ? state.temperatureSource : std::nullopt;
    result.fanSource = state.fanSource;
    CpuStressState finished = state;
    finished.result = std::move(result);
    finished.running = false;
    return finished;
}

} // namespace brenvik
