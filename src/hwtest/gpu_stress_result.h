#pragma once

#include "base/json.h"
#include "hwtest/stress_test_runner.h"
#include "system/cpu_temperature.h"

#include <QString>

#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace brenvik {

// One sample of the graphics test.
struct GpuStressSample {
    std::chrono::microseconds elapsed { 0 };
    // Percent, 0 to 100.
    std::optional<double> utilization;
    std::optional<double> gpuTemperature;
    std::optional<double> cpuTemperature;
    std::optional<CpuTempSource> cpuTemperatureSource;

    bool operator==(const GpuStressSample&) const = default;
};

// Stored by name in scan summaries ("gpuStressVerdict").
enum class GpuStressVerdict {
    healthy,
    unstable,
    overheating,
    unknownMetrics,
    lowUtilization,
};

inline constexpr std::array<std::string_view, 5> kGpuStressVerdictNames = {
    "healthy",
    "unstable",
    "overheating",
    "unknownMetrics",
    "lowUtilization",
};

QString toString(GpuStressVerdict verdict);
std::optional<GpuStressVerdict> parseGpuStressVerdict(std::string_view name);

struct GpuStressResult {
    std::vector<GpuStressSample> samples;
    GpuStressVerdict verdict = GpuStressVerdict::healthy;
    // The run ended with a stop reason.
    bool stoppedEarly = false;
    std::optional<QString> reason;

    // Each none when no sample has the value.
    std::optional<double> peakUtilization() const;
    // Per sample the graphics temperature, else the processor's.
    std::optional<double> peakTemperature() const;
    std::optional<double> peakGpuTemperature() const;
    std::optional<double> peakCpuTemperature() const;
    std::optional<CpuTempSource> firstCpuTemperatureSource() const;

    bool operator==(const GpuStressResult&) const = default;
};

struct GpuStressState {
    bool running = false;
    std::chrono::microseconds elapsed { 0 };
    std::chrono::microseconds duration = kDefaultStressDuration;
    std::vector<GpuStressSample> samples;
    // The graphics-engine counters answered during this run.
    bool countersAvailable = true;
    // "nvidia-smi" gave a temperature during this run.
    bool gpuTemperatureSeen = false;
    std::optional<GpuStressResult> result;

    bool operator==(const GpuStressState&) const = default;
};

// How the graphics test's run went, beside its samples.
struct GpuStressRunFlags {
    // A utilisation reading succeeded.
    bool utilizationSeen = false;
    // Ticks in a row, after the first success, without a utilisation reading.
    int utilizationFailStreak = 0;
    bool gpuTemperatureSeen = false;
};

// The first rule that holds: a peak of 95 °C or more overheated, even when
// no utilisation was ever read (a measured overheat is never hidden as
// unknown); counters that never answered; utilisation lost for the last three
// ticks of a run no safety stop ended; an average under 30 % without a
// graphics temperature; otherwise healthy.
GpuStressVerdict judgeGpuStress(
    const std::vector<GpuStressSample>& samples, const GpuStressRunFlags& flags, bool stoppedWithReason);

// The graphics engines' utilisation from the counter rows: the "engtype_3D"
// rows' percentages added up and held to 0..100 (0 when rows exist but none is
// a 3D engine); none when there are no rows.
std::optional<double> gpuUtilizationFromCounters(const std::vector<Json>& rows);

} // namespace brenvik
