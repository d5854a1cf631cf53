#include "hwtest/gpu_stress_result.h"

#include "hwtest/scripted_stress_sensors.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

TEST(GpuUtilizationFromCounters, AddsTheThreeDEnginesAndHoldsTheSumToAHundred)
{
    struct Case {
        const char* what;
        std::vector<Json> rows;
        std::optional<double> utilization;
    };
    const Case cases[] = {
        { "40 + 75 clamped", { engineRow("pid_1_luid_0x1_phys_0_eng_0_engtype_3D", 40), engineRow("pid_2_eng_0_engtype_3D", 75) },
            100.0 },
        { "other engines ignored",
            { engineRow("pid_1_eng_0_engtype_3D", 12.5), engineRow("pid_1_eng_1_engtype_Copy", 90),
                engineRow("pid_1_eng_2_engtype_VideoDecode", 50) },
            12.5 },
        { "rows without a 3D engine", { engineRow("pid_1_eng_1_engtype_Copy", 90) }, 0.0 },
        { "no rows at all", {}, std::nullopt },
        { "numbers sent as text", { engineRow("eng_0_engtype_3D", "30"), engineRow("eng_1_engtype_3D", "7.5") }, 37.5 },
        { "text where a number belongs counts 0", { engineRow("eng_0_engtype_3D", "busy"), engineRow("eng_1_engtype_3D", 20) },
            20.0 },
        { "missing percentage counts 0", { Json { { "Name", "eng_0_engtype_3D" } }, engineRow("eng_1_engtype_3D", 5) }, 5.0 },
        { "the case of engtype_3D as written", { engineRow("eng_0_ENGTYPE_3d", 60) }, 0.0 },
        { "a row that is no map", { Json(42), engineRow("eng_0_engtype_3D", 8) }, 8.0 },
        { "negative percentages held at 0", { engineRow("eng_0_engtype_3D", -20) }, 0.0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gpuUtilizationFromCounters(c.rows), c.utilization) << c.what;
    }
}

GpuStressSample sample(std::optional<double> utilization, std::optional<double> gpu = std::nullopt,
    std::optional<double> cpu = std::nullopt, std::optional<CpuTempSource> source = std::nullopt)
{
    return GpuStressSample { 0s, utilization, gpu, cpu, source };
}

TEST(JudgeGpuStress, TheFirstRuleThatHoldsDecides)
{
    struct Case {
        const char* what;
        std::vector<GpuStressSample> samples;
        GpuStressRunFlags flags;
        bool stoppedWithReason;
        GpuStressVerdict verdict;
    };
    const GpuStressRunFlags seen { true, 0, false };
    const GpuStressRunFlags lostAtTheEnd { true, 3, false };
    const std::vector<GpuStressSample> busy { sample(95, std::nullopt, 70), sample(97, std::nullopt, 72) };
    const Case cases[] = {
        { "a steady run", busy, seen, false, GpuStressVerdict::healthy },
        { "utilisation lost for the last three ticks", busy, lostAtTheEnd, false, GpuStressVerdict::unstable },
        { "lost for two", busy, { true, 2, false }, false, GpuStressVerdict::healthy },
        { "lost, but a safety stop ended the run", busy, lostAtTheEnd, true, GpuStressVerdict::healthy },
        { "peak 95.0 at 10 % average", { sample(10, std::nullopt, 95.0) }, seen, false, GpuStressVerdict::overheating },
        { "peak 94.9", { sample(90, std::nullopt, 94.9) }, seen, false, GpuStressVerdict::healthy },
        { "the graphics temperature stands before the processor's", { sample(90, 80.0, 99.0) }, seen, false,
            GpuStressVerdict::healthy },
        { "average 29.9 without a graphics temperature", { sample(29.8), sample(30.0) }, seen, false,
            GpuStressVerdict::lowUtilization },
        { "average 29.9 with one", { sample(29.8, 60.0), sample(30.0, 61.0) }, { true, 0, true }, false,
            GpuStressVerdict::healthy },
        { "average exactly 30", { sample(30.0) }, seen, false, GpuStressVerdict::healthy },
        { "counters never answered", { sample(std::nullopt, std::nullopt, 70) }, {}, false, GpuStressVerdict::unknownMetrics },
        { "no utilisation but a peak of 96", { sample(std::nullopt, std::nullopt, 96) }, {}, true,
            GpuStressVerdict::overheating },
        { "unstable and hot", { sample(80, 95.5) }, lostAtTheEnd, false, GpuStressVerdict::overheating },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(judgeGpuStress(c.samples, c.flags, c.stoppedWithReason), c.verdict) << c.what;
    }
}

TEST(GpuStressResult, PeaksLookAtTheSamplesThatHaveTheValue)
{
    GpuStressResult result;
    EXPECT_EQ(result.peakUtilization(), std::nullopt);
    EXPECT_EQ(result.peakTemperature(), std::nullopt);
    EXPECT_EQ(result.firstCpuTemperatureSource(), std::nullopt);
    result.samples = {
        sample(std::nullopt),
        sample(40, std::nullopt, 81, CpuTempSource::acpiZone),
        sample(97, 70, 88, CpuTempSource::silicon),
        sample(60, 75, std::nullopt),
    };
    EXPECT_EQ(result.peakUtilization(), 97.0);
    EXPECT_EQ(result.peakTemperature(), 81.0) << "70 and 75 stand for their samples' 88 and nothing";
    EXPECT_EQ(result.peakGpuTemperature(), 75.0);
    EXPECT_EQ(result.peakCpuTemperature(), 88.0);
    EXPECT_EQ(result.firstCpuTemperatureSource(), CpuTempSource::acpiZone);
}

TEST(GpuStressVerdict, NamesAreTheStoredCodes)
{
    const std::pair<GpuStressVerdict, const char*> names[] = {
        { GpuStressVerdict::healthy, "healthy" },
        { GpuStressVerdict::unstable, "unstable" },
        { GpuStressVerdict::overheating, "overheating" },
        { GpuStressVerdict::unknownMetrics, "unknownMetrics" },
        { GpuStressVerdict::lowUtilization, "lowUtilization" },
    };
    for (const auto& [verdict, name] : names) {
        EXPECT_EQ(toString(verdict), QString::fromLatin1(name));
        EXPECT_EQ(parseGpuStressVerdict(name), verdict);
    }
    EXPECT_EQ(parseGpuStressVerdict("Healthy"), std::nullopt);
}

} // namespace
} // namespace brenvik
