#include "base/app_localizations.h"
#include "history/comparison_labels.h"
#include "history/document_test_support.h"
#include "history/inventory_test_support.h"
#include "history/scan_comparison.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::arabic;
using testing::english;

using testing::inventory::kGiB;

// A laptop as a stored scan keeps it; each case changes what it looks at.
ScanSummary laptopSummary()
{
    ScanSummary s;
    s.manufacturer = u"LENOVO"_s;
    s.cpuName = u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s;
    s.ramTotalBytes = 8 * kGiB;
    s.ramDualChannel = true;
    s.batteryPresent = true;
    s.batteryHealthPercent = 80.0;
    s.batteryCycleCount = 300;
    s.disks = { { u"ssd"_s, u"healthy"_s, 256 * kGiB, 97, 3 } };
    s.score = 84;
    s.gradeLabel = u"B+"_s;
    return s;
}

std::vector<ComparisonMetric> metricsOf(const ComparisonResult& result)
{
    std::vector<ComparisonMetric> metrics;
    for (const ComparisonRow& row : result.rows) {
        metrics.push_back(row.metric);
    }
    return metrics;
}

// The one row of `metric`, or none.
std::optional<ComparisonRow> rowOf(const ComparisonResult& result, ComparisonMetric metric)
{
    for (const ComparisonRow& row : result.rows) {
        if (row.metric == metric) {
            return row;
        }
    }
    return std::nullopt;
}

TEST(CompareScans, IdenticalSummariesGiveOnlyTheRowsThatAlwaysShow)
{
    ScanSummary s = laptopSummary();
    s.gpuStressVerdict = u"healthy"_s;
    ComparisonResult result = compareScans(s, s);
    EXPECT_EQ(result.rows,
        (std::vector<ComparisonRow> {
            { ComparisonMetric::overallScore, ScoreCell { 84, u"B+"_s }, ScoreCell { 84, u"B+"_s }, ComparisonStatus::unchanged,
                std::nullopt },
            { ComparisonMetric::batteryHealth, PercentCell { 80.0 }, PercentCell { 80.0 }, ComparisonStatus::unchanged,
                std::nullopt },
            { ComparisonMetric::weakestDisk, DiskHealthCell { 97, u"healthy"_s }, DiskHealthCell { 97, u"healthy"_s },
                ComparisonStatus::unchanged, std::nullopt },
            { ComparisonMetric::gpuStress, GpuVerdictCell { u"healthy"_s }, GpuVerdictCell { u"healthy"_s },
                ComparisonStatus::unchanged, std::nullopt },
        }));
    EXPECT_TRUE(result.hardwareChanges.empty());
    EXPECT_EQ(result.scoreBefore, 84);
    EXPECT_EQ(result.gradeAfter, u"B+"_s);

    // The same machine in a poor state still needs attention on both visits.
    s.batteryHealthPercent = 50.0;
    s.disks[0].verdict = u"warning"_s;
    s.disks[0].healthPercent = 58;
    s.gpuStressVerdict = u"overheating"_s;
    result = compareScans(s, s);
    EXPECT_EQ(metricsOf(result),
        (std::vector { ComparisonMetric::overallScore, ComparisonMetric::batteryHealth, ComparisonMetric::weakestDisk,
            ComparisonMetric::gpuStress }));
    EXPECT_EQ(rowOf(result, ComparisonMetric::batteryHealth)->status, ComparisonStatus::attention);
    EXPECT_EQ(rowOf(result, ComparisonMetric::weakestDisk)->status, ComparisonStatus::attention);
    EXPECT_EQ(rowOf(result, ComparisonMetric::gpuStress)->status, ComparisonStatus::attention);
}

TEST(CompareScans, OverallScore)
{
    const struct {
        std::optional<std::int64_t> before;
        std::optional<std::int64_t> after;
        ComparisonStatus status;
        std::optional<ComparisonNote> note;
    } cases[] = {
        { 70, 71, ComparisonStatus::unchanged, ScoreDifferenceNote { 1 } },
        { 71, 70, ComparisonStatus::unchanged, ScoreDifferenceNote { -1 } },
        { 70, 72, ComparisonStatus::improved, ScoreDifferenceNote { 2 } },
        { 72, 70, ComparisonStatus::degraded, ScoreDifferenceNote { -2 } },
        { 70, 70, ComparisonStatus::unchanged, std::nullopt },
        { 0, 100, ComparisonStatus::improved, ScoreDifferenceNote { 100 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << *c.before << " -> " << *c.after);
        ScanSummary before;
        before.score = c.before;
        before.gradeLabel = u"B"_s;
        ScanSummary after;
        after.score = c.after;
        after.gradeLabel = u"A"_s;
        EXPECT_EQ(compareScans(before, after).rows,
            (std::vector<ComparisonRow> { { ComparisonMetric::overallScore, ScoreCell { *c.before, u"B"_s },
                ScoreCell { *c.after, u"A"_s }, c.status, c.note } }));
    }
    ScanSummary scored;
    scored.score = 70;
    EXPECT_TRUE(compareScans(scored, ScanSummary {}).rows.empty());
    EXPECT_TRUE(compareScans(ScanSummary {}, scored).rows.empty());
}

TEST(CompareScans, BatteryHealthAndCycles)
{
    const struct {
        double healthBefore;
        double healthAfter;
        std::int64_t cyclesBefore;
        std::int64_t cyclesAfter;
        ComparisonStatus healthStatus;
        std::optional<ComparisonStatus> cyclesStatus;
    } cases[] = {
        { 66, 64, 300, 290, ComparisonStatus::attention, ComparisonStatus::unchanged },
        { 80, 77, 300, 316, ComparisonStatus::degraded, ComparisonStatus::degraded },
        { 80, 78, 300, 315, ComparisonStatus::unchanged, ComparisonStatus::unchanged },
        { 64, 67, 300, 300, ComparisonStatus::improved, std::nullopt },
        { 65, 65, 10, 400, ComparisonStatus::unchanged, ComparisonStatus::degraded },
        { 64.5, 64.9, 400, 10, ComparisonStatus::attention, ComparisonStatus::unchanged },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.healthBefore << " -> " << c.healthAfter << ", " << c.cyclesBefore << " -> "
                                          << c.cyclesAfter);
        ScanSummary before;
        before.batteryPresent = true;
        before.batteryHealthPercent = c.healthBefore;
        before.batteryCycleCount = c.cyclesBefore;
        ScanSummary after = before;
        after.batteryHealthPercent = c.healthAfter;
        after.batteryCycleCount = c.cyclesAfter;
        std::vector<ComparisonRow> expected {
            { ComparisonMetric::batteryHealth, PercentCell { c.healthBefore }, PercentCell { c.healthAfter }, c.healthStatus,
                std::nullopt },
        };
        if (c.cyclesStatus) {
            expected.push_back({ ComparisonMetric::batteryCycles, CountCell { c.cyclesBefore }, CountCell { c.cyclesAfter },
                *c.cyclesStatus, CountDifferenceNote { c.cyclesAfter - c.cyclesBefore } });
        }
        EXPECT_EQ(compareScans(before, after).rows, expected);
    }
}

TEST(CompareScans, BatteryRowsNeedABatteryAndFiguresOnBothSides)
{
    ScanSummary before = laptopSummary();
    ScanSummary after = laptopSummary();
    after.batteryHealthPercent = 60.0;
    after.batteryCycleCount = 500;
    after.batteryPresent = false;
    EXPECT_FALSE(rowOf(compareScans(before, after), ComparisonMetric::batteryHealth));
    EXPECT_FALSE(rowOf(compareScans(after, before), ComparisonMetric::batteryCycles));

    after.batteryPresent = true;
    after.batteryHealthPercent.reset();
    const ComparisonResult result = compareScans(before, after);
    EXPECT_FALSE(rowOf(result, ComparisonMetric::batteryHealth));
    EXPECT_EQ(rowOf(result, ComparisonMetric::batteryCycles)->status, ComparisonStatus::degraded);
    after.batteryCycleCount.reset();
    EXPECT_FALSE(rowOf(compareScans(before, after), ComparisonMetric::batteryCycles));
}

TEST(CompareScans, WeakestDisk)
{
    const struct {
        const char* verdictBefore;
        std::int64_t healthBefore;
        const char* verdictAfter;
        std::int64_t healthAfter;
        ComparisonStatus status;
    } cases[] = {
        { "warning", 60, "warning", 61, ComparisonStatus::attention },
        { "healthy", 95, "slow", 99, ComparisonStatus::degraded },
        { "healthy", 95, "healthy", 40, ComparisonStatus::unchanged },
        { "failing", 10, "healthy", 5, ComparisonStatus::improved },
        { "warning", 60, "warning", 62, ComparisonStatus::improved },
        { "failing", 40, "failing", 38, ComparisonStatus::degraded },
        { "warning", 50, "failing", 51, ComparisonStatus::attention },
        { "slow", 90, "slow", 91, ComparisonStatus::unchanged },
        { "unmeasured", 90, "Warning", 89, ComparisonStatus::unchanged },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << c.verdictBefore << " " << c.healthBefore << " -> " << c.verdictAfter << " " << c.healthAfter);
        ScanSummary before;
        before.disks = { { u"ssd"_s, QString::fromLatin1(c.verdictBefore), 1, c.healthBefore, std::nullopt } };
        ScanSummary after;
        after.disks = { { u"hdd"_s, QString::fromLatin1(c.verdictAfter), 2, c.healthAfter, std::nullopt } };
        EXPECT_EQ(compareScans(before, after).rows,
            (std::vector<ComparisonRow> {
                { ComparisonMetric::weakestDisk, DiskHealthCell { c.healthBefore, QString::fromLatin1(c.verdictBefore) },
                    DiskHealthCell { c.healthAfter, QString::fromLatin1(c.verdictAfter) }, c.status, std::nullopt } }));
    }
}

TEST(CompareScans, TheWeakestOfSeveralDisksIsCompared)
{
    ScanSummary before;
    before.disks = { { u"ssd"_s, u"healthy"_s, 1, 90, std::nullopt }, { u"hdd"_s, u"warning"_s, 2, 55, std::nullopt },
        { u"hdd"_s, u"failing"_s, 3, std::nullopt, std::nullopt } };
    ScanSummary after;
    after.disks = { { u"ssd"_s, u"healthy"_s, 1, 90, std::nullopt }, { u"ssd"_s, u"healthy"_s, 4, 100, std::nullopt } };
    const std::optional<ComparisonRow> row = rowOf(compareScans(before, after), ComparisonMetric::weakestDisk);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->before, ComparisonCell(DiskHealthCell { 55, u"warning"_s }));
    EXPECT_EQ(row->after, ComparisonCell(DiskHealthCell { 90, u"healthy"_s }));
    EXPECT_EQ(row->status, ComparisonStatus::improved);
}

TEST(CompareScans, SsdWear)
{
    const auto withWear = [](std::optional<std::int64_t> health, std::vector<std::optional<std::int64_t>> wear) {
        ScanSummary s;
        for (const auto& w : wear) {
            s.disks.push_back({ u"ssd"_s, u"healthy"_s, 1, health, w });
        }
        return s;
    };
    const struct {
        ScanSummary before;
        ScanSummary after;
        std::optional<ComparisonRow> row;
    } cases[] = {
        { withWear(97, { 3 }), withWear(95, { 5 }),
            ComparisonRow { ComparisonMetric::ssdWear, PercentCell { 3.0 }, PercentCell { 5.0 }, ComparisonStatus::unchanged,
                WearNaturalNote {} } },
        { withWear(95, { 5 }), withWear(100, { 3 }),
            ComparisonRow { ComparisonMetric::ssdWear, PercentCell { 5.0 }, PercentCell { 3.0 }, ComparisonStatus::improved,
                WearNaturalNote {} } },
        // The largest wear over every disk, those without a figure skipped.
        { withWear(90, { 2, std::nullopt, 9 }), withWear(90, { 4 }),
            ComparisonRow { ComparisonMetric::ssdWear, PercentCell { 9.0 }, PercentCell { 4.0 }, ComparisonStatus::improved,
                WearNaturalNote {} } },
        { withWear(97, { 3 }), withWear(97, { 3 }), std::nullopt },
        { withWear(97, { std::nullopt }), withWear(97, { 3 }), std::nullopt },
        // Without a disk health figure on one side there is no disk row, and so no wear row.
        { withWear(std::nullopt, { 3 }), withWear(95, { 5 }), std::nullopt },
        { withWear(97, { 3 }), withWear(std::nullopt, { 5 }), std::nullopt },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowOf(compareScans(cases[i].before, cases[i].after), ComparisonMetric::ssdWear), cases[i].row);
    }
}

TEST(CompareScans, MemorySizeAndChannels)
{
    const struct {
        std::int64_t bytesBefore;
        bool dualBefore;
        std::int64_t bytesAfter;
        bool dualAfter;
        std::vector<ComparisonRow> rows;
        std::vector<HardwareChange> changes;
    } cases[] = {
        { 8 * kGiB, false, 16 * kGiB, true,
            { { ComparisonMetric::ramSize, BytesCell { 8 * kGiB }, BytesCell { 16 * kGiB }, ComparisonStatus::hardwareChanged,
                MemoryChangeNote { true } } },
            { MemorySizeChange { 8 * kGiB, 16 * kGiB } } },
        { 16 * kGiB, true, 8 * kGiB, true,
            { { ComparisonMetric::ramSize, BytesCell { 16 * kGiB }, BytesCell { 8 * kGiB }, ComparisonStatus::hardwareChanged,
                MemoryChangeNote { false } } },
            { MemorySizeChange { 16 * kGiB, 8 * kGiB } } },
        { 16 * kGiB, true, 16 * kGiB, false,
            { { ComparisonMetric::dualChannel, ChannelModeCell { true }, ChannelModeCell { false }, ComparisonStatus::degraded,
                std::nullopt } },
            {} },
        { 16 * kGiB, false, 16 * kGiB, true,
            { { ComparisonMetric::dualChannel, ChannelModeCell { false }, ChannelModeCell { true }, ComparisonStatus::improved,
                std::nullopt } },
            {} },
        { 16 * kGiB, true, 16 * kGiB, true, {}, {} },
        // An unknown size (a summary without it holds 0) is no change.
        { 0, false, 16 * kGiB, true, {}, {} },
        { 16 * kGiB, true, 0, false, {}, {} },
        { 0, false, 0, true, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << c.bytesBefore << " " << c.dualBefore << " -> " << c.bytesAfter << " " << c.dualAfter);
        ScanSummary before;
        before.ramTotalBytes = c.bytesBefore;
        before.ramDualChannel = c.dualBefore;
        ScanSummary after;
        after.ramTotalBytes = c.bytesAfter;
        after.ramDualChannel = c.dualAfter;
        const ComparisonResult result = compareScans(before, after);
        EXPECT_EQ(result.rows, c.rows);
        EXPECT_EQ(result.hardwareChanges, c.changes);
    }
}

TEST(CompareScans, Processor)
{
    const QString stored = u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s;
    const struct {
        QString before;
        QString after;
        bool changed;
    } cases[] = {
        { stored, u"INTEL  CORE I7-8650U\tCPU @ 1.90GHZ "_s, false },
        { stored, u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s, true },
        // Only the capital marks are marks.
        { u"Intel(r) Core i7"_s, u"Intel Core i7"_s, true },
        { QString(), stored, false },
        { stored, QString(), false },
        { u"  "_s, stored, false },
        { QString(), QString(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString() + " -> " + c.after.toStdString());
        ScanSummary before;
        before.cpuName = c.before;
        ScanSummary after;
        after.cpuName = c.after;
        const ComparisonResult result = compareScans(before, after);
        if (!c.changed) {
            EXPECT_TRUE(result.rows.empty());
            EXPECT_TRUE(result.hardwareChanges.empty());
            continue;
        }
        EXPECT_EQ(result.rows,
            (std::vector<ComparisonRow> { { ComparisonMetric::cpu, TextCell { c.before }, TextCell { c.after },
                ComparisonStatus::hardwareChanged, ProcessorChangedNote {} } }));
        EXPECT_EQ(result.hardwareChanges, std::vector<HardwareChange> { (ProcessorChange { c.before, c.after }) });
    }
}

TEST(CompareScans, GraphicsStress)
{
    const struct {
        std::optional<QString> before;
        std::optional<double> tempBefore;
        std::optional<QString> after;
        std::optional<double> tempAfter;
        std::optional<ComparisonStatus> status;
        std::optional<ComparisonNote> note;
    } cases[] = {
        { u"unstable"_s, std::nullopt, u"healthy"_s, 71.0, ComparisonStatus::improved,
            PeakTemperatureNote { std::nullopt, 71.0 } },
        { u"healthy"_s, 70.0, u"overheating"_s, 96.5, ComparisonStatus::degraded, PeakTemperatureNote { 70.0, 96.5 } },
        { u"overheating"_s, 95.0, u"unstable"_s, std::nullopt, ComparisonStatus::attention,
            PeakTemperatureNote { 95.0, std::nullopt } },
        { u"lowUtilization"_s, std::nullopt, u"unknownMetrics"_s, std::nullopt, ComparisonStatus::unchanged, std::nullopt },
        { u"melted"_s, std::nullopt, u"Unstable"_s, std::nullopt, ComparisonStatus::unchanged, std::nullopt },
        { std::nullopt, 80.0, u"healthy"_s, 70.0, std::nullopt, std::nullopt },
        { u"healthy"_s, 80.0, std::nullopt, 70.0, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.value_or(u"-"_s).toStdString() + " -> " + c.after.value_or(u"-"_s).toStdString());
        ScanSummary before;
        before.gpuStressVerdict = c.before;
        before.gpuStressMaxTempC = c.tempBefore;
        ScanSummary after;
        after.gpuStressVerdict = c.after;
        after.gpuStressMaxTempC = c.tempAfter;
        std::vector<ComparisonRow> expected;
        if (c.status) {
            expected.push_back(
                { ComparisonMetric::gpuStress, GpuVerdictCell { *c.before }, GpuVerdictCell { *c.after }, *c.status, c.note });
        }
        EXPECT_EQ(compareScans(before, after).rows, expected);
    }
}

TEST(CompareScans, ADamagedRecordAgainstANormalOneComparesNothing)
{
    const ScanSummary damaged = ScanSummary::fromJson(Json::object());
    ScanSummary normal = laptopSummary();
    normal.gpuStressVerdict = u"healthy"_s;
    for (const auto& [before, after] : { std::pair { damaged, normal }, std::pair { normal, damaged } }) {
        const ComparisonResult result = compareScans(before, after);
        EXPECT_TRUE(result.rows.empty());
        EXPECT_TRUE(result.hardwareChanges.empty());
        EXPECT_EQ(result.scoreBefore, before.score);
        EXPECT_EQ(result.scoreAfter, after.score);
        EXPECT_EQ(result.gradeBefore, before.gradeLabel);
    }
}

TEST(CompareScans, EveryRowInItsOrderAndBothHardwareChanges)
{
    ScanSummary before = laptopSummary();
    before.gpuStressVerdict = u"unstable"_s;
    ScanSummary after = laptopSummary();
    after.score = 90;
    after.gradeLabel = u"A"_s;
    after.batteryHealthPercent = 99.0;
    after.batteryCycleCount = 3;
    after.disks = { { u"ssd"_s, u"healthy"_s, 512 * kGiB, 100, 0 } };
    after.ramTotalBytes = 16 * kGiB;
    after.cpuName = u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s;
    after.gpuStressVerdict = u"healthy"_s;
    const ComparisonResult result = compareScans(before, after);
    EXPECT_EQ(metricsOf(result),
        (std::vector { ComparisonMetric::overallScore, ComparisonMetric::batteryHealth, ComparisonMetric::batteryCycles,
            ComparisonMetric::weakestDisk, ComparisonMetric::ssdWear, ComparisonMetric::ramSize, ComparisonMetric::cpu,
            ComparisonMetric::gpuStress }));
    EXPECT_EQ(result.hardwareChanges,
        (std::vector<HardwareChange> { MemorySizeChange { 8 * kGiB, 16 * kGiB },
            ProcessorChange { u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s, u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s } }));
    EXPECT_EQ(result.gradeBefore, u"B+"_s);
    EXPECT_EQ(result.gradeAfter, u"A"_s);
    EXPECT_EQ(result.scoreAfter, 90);
}

TEST(ComparableCpuName, MarksBlanksAndCase)
{
    const std::pair<QString, QString> cases[] = {
        { u"Intel(R) Core(TM)  i5-8250U CPU @ 1.60GHz"_s, u"INTEL CORE I5-8250U CPU @ 1.60GHZ"_s },
        { u" AMD Ryzen(TM) 7 5800U with Radeon Graphics\u00A0 "_s, u"AMD RYZEN 7 5800U WITH RADEON GRAPHICS"_s },
        { u"Intel(r) Core(tm) i3"_s, u"INTEL(R) CORE(TM) I3"_s },
        { u"Intel (R) Pentium(R)(TM)"_s, u"INTEL PENTIUM"_s },
        { u"(R)(TM)"_s, QString() },
        { QString(), QString() },
    };
    for (const auto& [name, comparable] : cases) {
        EXPECT_EQ(comparableCpuName(name), comparable);
    }
}

TEST(ComparisonLabels, BothLanguages)
{
    const struct {
        ComparisonStatus status;
        const char16_t* english;
        const char16_t* arabic;
    } statuses[] = {
        { ComparisonStatus::improved, u"Improved", u"تحسّن" },
        { ComparisonStatus::degraded, u"Declined", u"تراجع" },
        { ComparisonStatus::unchanged, u"No change", u"دون تغيير" },
        { ComparisonStatus::attention, u"Still needs attention", u"ما يزال يحتاج انتباه" },
        { ComparisonStatus::hardwareChanged, u"Hardware changed", u"تغيّر عتاد" },
    };
    for (const auto& s : statuses) {
        EXPECT_EQ(comparisonStatusLabel(s.status, english()), QString::fromUtf16(s.english));
        EXPECT_EQ(comparisonStatusLabel(s.status, arabic()), QString::fromUtf16(s.arabic));
    }
    const struct {
        ComparisonMetric metric;
        const char16_t* english;
        const char16_t* arabic;
    } metrics[] = {
        { ComparisonMetric::overallScore, u"Overall score", u"النتيجة العامة" },
        { ComparisonMetric::batteryHealth, u"Battery health", u"صحة البطارية" },
        { ComparisonMetric::batteryCycles, u"Battery charge cycles", u"دورات شحن البطارية" },
        { ComparisonMetric::weakestDisk, u"Weakest disk health", u"صحة أضعف قرص" },
        { ComparisonMetric::ssdWear, u"SSD cell wear", u"استهلاك خلايا SSD" },
        { ComparisonMetric::ramSize, u"Memory size", u"حجم الذاكرة" },
        { ComparisonMetric::dualChannel, u"Dual-channel mode", u"وضع القنوات المزدوجة" },
        { ComparisonMetric::cpu, u"Processor", u"المعالج" },
        { ComparisonMetric::gpuStress, u"Graphics stress test", u"اختبار إجهاد الرسوميات" },
    };
    for (const auto& m : metrics) {
        EXPECT_EQ(comparisonMetricLabel(m.metric, english()), QString::fromUtf16(m.english));
        EXPECT_EQ(comparisonMetricLabel(m.metric, arabic()), QString::fromUtf16(m.arabic));
    }
}

} // namespace
} // namespace brenvik
