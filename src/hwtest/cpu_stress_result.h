#pragma once

#include "hwtest/stress_test_runner.h"
#include "system/cpu_temperature.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brenvik {

// Where a fan speed came from.
enum class FanSource {
    windows,
    dellSmm,
};

inline constexpr std::array<std::string_view, 2> kFanSourceNames = { "windows", "dellSmm" };
QString toString(FanSource source);

// One sample of the processor test.
struct CpuStressSample {
    std::chrono::microseconds elapsed { 0 };
    std::optional<double> temperature;
    std::optional<std::int64_t> clockMhz;
    std::optional<std::int64_t> fanRpm;

    bool operator==(const CpuStressSample&) const = default;
};

enum class ThermalVerdict {
    healthy,
    throttling,
    overheating,
    unknownTemperature,
    throttlingUnmeasured,
};

inline constexpr std::array<std::string_view, 5> kThermalVerdictNames = {
    "healthy",
    "throttling",
    "overheating",
    "unknownTemperature",
    "throttlingUnmeasured",
};
QString toString(ThermalVerdict verdict);

struct CpuStressResult {
    std::vector<CpuStressSample> samples;
    std::optional<double> maxTemperature;
    ThermalVerdict verdict = ThermalVerdict::healthy;
    bool stoppedEarly = false;
    std::optional<QString> reason;
    bool fanAvailable = false;
    // The run was stopped because the thermal zone returned a fixed value.
    bool fixedSensorThisRun = false;
    // Kept only when there is a maximum temperature.
    std::optional<CpuTempSource> temperatureSource;
    std::optional<FanSource> fanSource;

    bool operator==(const CpuStressResult&) const = default;
};

struct CpuStressState {
    bool running = false;
    std::chrono::microseconds elapsed { 0 };
    std::chrono::microseconds duration = kDefaultStressDuration;
    std::vector<CpuStressSample> samples;
    bool temperatureAvailable = true;
    bool fanAvailable = true;
    std::optional<CpuTempSource> temperatureSource;
    std::optional<FanSource> fanSource;
    std::optional<CpuStressResult> result;

    bool operator==(const CpuStressState&) const = default;
};

// The clocks of the samples that are present and above 0, in order.
std::vector<std::int64_t> positiveClocks(const std::vector<CpuStressSample>& samples);
// How far the lowest clock lies under the highest, in percent; 0 without clocks.
double clockDropPercent(const std::vector<CpuStressSample>& samples);
// Five or more clocks, all the same: a frozen reading.
bool allClocksEqual(const std::vector<CpuStressSample>& samples);
// Clocks exist and are not frozen.
bool clockDataUsable(const std::vector<CpuStressSample>& samples);
std::optional<std::int64_t> peakClock(const std::vector<CpuStressSample>& samples);
std::optional<std::int64_t> lowestClock(const std::vector<CpuStressSample>& samples);
std::optional<std::int64_t> peakFan(const std::vector<CpuStressSample>& samples);
std::optional<double> maxTemperature(const std::vector<CpuStressSample>& samples);

// The first rule that holds: a peak of 95 °C or more overheated, even when
// the readings stopped later (a measured overheat is never hidden as
// unknown); no usable temperature; 85 °C or more with clocks that cannot show
// a drop; 85 °C or more with a drop over 20 %; otherwise healthy.
ThermalVerdict judgeCpuStress(const std::vector<CpuStressSample>& samples, bool temperatureAvailable);

// The finished state of a run: its result, running false.
CpuStressState finishCpuStress(const CpuStressState& state, const std::optional<QString>& reason, bool fixedSensorThisRun);

} // namespace brenvik
