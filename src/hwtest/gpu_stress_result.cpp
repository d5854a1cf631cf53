#include "hwtest/gpu_stress_result.h"

#include "system/enum_names.h"
#include "system/json_readers.h"

#include <algorithm>

namespace brenvik {

namespace {

template <typename Value> std::optional<double> largest(const std::vector<GpuStressSample>& samples, Value value)
{
    std::optional<double> peak;
    for (const GpuStressSample& sample : samples) {
        if (const std::optional<double> v = value(sample); v && (!peak || *v > *peak)) {
            peak = v;
        }
    }
    return peak;
}

std::optional<double> averageUtilization(const std::vector<GpuStressSample>& samples)
{
    double sum = 0;
    int count = 0;
    for (const GpuStressSample& sample : samples) {
        if (sample.utilization) {
            sum += *sample.utilization;
            ++count;
        }
    }
    return count == 0 ? std::nullopt : std::optional<double>(sum / count);
}

} // namespace

QString toString(GpuStressVerdict verdict)
{
    return enumValueName(kGpuStressVerdictNames, verdict);
}

std::optional<GpuStressVerdict> parseGpuStressVerdict(std::string_view name)
{
    return parseEnumValueName<GpuStressVerdict>(kGpuStressVerdictNames, name);
}

std::optional<double> GpuStressResult::peakUtilization() const
{
    return largest(samples, [](const GpuStressSample& s) { return s.utilization; });
}

std::optional<double> GpuStressResult::peakTemperature() const
{
    return largest(samples, [](const GpuStressSample& s) { return s.gpuTemperature ? s.gpuTemperature : s.cpuTemperature; });
}

std::optional<double> GpuStressResult::peakGpuTemperature() const
{
    return largest(samples, [](const GpuStressSample& s) { return s.gpuTemperature; });
}

std::optional<double> GpuStressResult::peakCpuTemperature() const
{
    return largest(samples, [](const GpuStressSample& s) { return s.cpuTemperature; });
}

std::optional<CpuTempSource> GpuStressResult::firstCpuTemperatureSource() const
{
    for (const GpuStressSample& sample : samples) {
        if (sample.cpuTemperatureSource) {
            return sample.cpuTemperatureSource;
        }
    }
    return std::nullopt;
}

GpuStressVerdict judgeGpuStress(const std::vector<GpuStressSample>& samples, const GpuStressRunFlags& flags, bool stoppedWithReason)
{
    const std::optional<double> peak = GpuStressResult { samples, {}, {}, {} }.peakTemperature();
    const std::optional<double> average = averageUtilization(samples);
    if (peak && *peak >= 95.0) {
        return GpuStressVerdict::overheating;
    }
    if (!flags.utilizationSeen) {
        return GpuStressVerdict::unknownMetrics;
    }
    if (!stoppedWithReason && flags.utilizationFailStreak >= 3) {
        return GpuStressVerdict::unstable;
    }
    if (average && *average < 30.0 && !flags.gpuTemperatureSeen) {
        return GpuStressVerdict::lowUtilization;
    }
    return GpuStressVerdict::healthy;
}

std::optional<double> gpuUtilizationFromCounters(const std::vector<Json>& rows)
{
    if (rows.empty()) {
        return std::nullopt;
    }
    double sum = 0.0;
    for (const Json& row : rows) {
        if (jsonText(jsonField(row, "Name")).contains(QLatin1String("engtype_3D"))) {
            sum += parseLenientDouble(jsonField(row, "UtilizationPercentage"));
        }
    }
    return std::clamp(sum, 0.0, 100.0);
}

} // namespace brenvik
