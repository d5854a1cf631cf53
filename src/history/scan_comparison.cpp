#include "history/scan_comparison.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

template <typename Cell>
ComparisonRow makeRow(
    ComparisonMetric metric, Cell before, Cell after, ComparisonStatus status, std::optional<ComparisonNote> note = std::nullopt)
{
    return ComparisonRow { metric, std::move(before), std::move(after), status, std::move(note) };
}

// improved from `step` up, degraded from −step down, else unchanged.
ComparisonStatus byDifference(double difference, double step)
{
    if (difference >= step) {
        return ComparisonStatus::improved;
    }
    if (difference <= -step) {
        return ComparisonStatus::degraded;
    }
    return ComparisonStatus::unchanged;
}

void compareScores(const ScanSummary& before, const ScanSummary& after, std::vector<ComparisonRow>& rows)
{
    if (!before.score || !after.score) {
        return;
    }
    const std::int64_t difference = *after.score - *before.score;
    std::optional<ComparisonNote> note;
    if (difference != 0) {
        note = ScoreDifferenceNote { difference };
    }
    rows.push_back(makeRow(ComparisonMetric::overallScore, ScoreCell { *before.score, before.gradeLabel },
        ScoreCell { *after.score, after.gradeLabel }, byDifference(static_cast<double>(difference), 2.0), note));
}

void compareBatteries(const ScanSummary& before, const ScanSummary& after, std::vector<ComparisonRow>& rows)
{
    if (!before.batteryPresent || !after.batteryPresent) {
        return;
    }
    if (before.batteryHealthPercent && after.batteryHealthPercent) {
        ComparisonStatus status = byDifference(*after.batteryHealthPercent - *before.batteryHealthPercent, 3.0);
        if (status == ComparisonStatus::unchanged && *after.batteryHealthPercent < 65) {
            status = ComparisonStatus::attention;
        }
        rows.push_back(makeRow(ComparisonMetric::batteryHealth, PercentCell { *before.batteryHealthPercent },
            PercentCell { *after.batteryHealthPercent }, status));
    }
    if (before.batteryCycleCount && after.batteryCycleCount && *before.batteryCycleCount != *after.batteryCycleCount) {
        const std::int64_t difference = *after.batteryCycleCount - *before.batteryCycleCount;
        // Cycles only ever grow with use; a lower count is a reading, not a repair.
        const ComparisonStatus status = difference >= 16 ? ComparisonStatus::degraded : ComparisonStatus::unchanged;
        rows.push_back(makeRow(ComparisonMetric::batteryCycles, CountCell { *before.batteryCycleCount },
            CountCell { *after.batteryCycleCount }, status, CountDifferenceNote { difference }));
    }
}

bool isDiskWarning(const QString& verdict)
{
    return verdict == QLatin1String("failing") || verdict == QLatin1String("warning");
}

ComparisonStatus diskStatus(const DiskSummary& before, const DiskSummary& after)
{
    const QLatin1String healthy("healthy");
    if (before.verdict == healthy) {
        return after.verdict == healthy ? ComparisonStatus::unchanged : ComparisonStatus::degraded;
    }
    if (after.verdict == healthy) {
        return ComparisonStatus::improved;
    }
    const ComparisonStatus status = byDifference(static_cast<double>(*after.healthPercent - *before.healthPercent), 2.0);
    return status == ComparisonStatus::unchanged && isDiskWarning(after.verdict) ? ComparisonStatus::attention : status;
}

std::optional<std::int64_t> largestWear(const ScanSummary& summary)
{
    std::optional<std::int64_t> largest;
    for (const DiskSummary& disk : summary.disks) {
        if (disk.wearPercent && (!largest || *disk.wearPercent > *largest)) {
            largest = disk.wearPercent;
        }
    }
    return largest;
}

void compareDisks(const ScanSummary& before, const ScanSummary& after, std::vector<ComparisonRow>& rows)
{
    const std::optional<DiskSummary> weakestBefore = worstDiskSummary(before);
    const std::optional<DiskSummary> weakestAfter = worstDiskSummary(after);
    if (!weakestBefore || !weakestAfter) {
        return;
    }
    rows.push_back(
        makeRow(ComparisonMetric::weakestDisk, DiskHealthCell { *weakestBefore->healthPercent, weakestBefore->verdict },
            DiskHealthCell { *weakestAfter->healthPercent, weakestAfter->verdict }, diskStatus(*weakestBefore, *weakestAfter)));

    const std::optional<std::int64_t> wearBefore = largestWear(before);
    const std::optional<std::int64_t> wearAfter = largestWear(after);
    if (!wearBefore || !wearAfter || *wearBefore == *wearAfter) {
        return;
    }
    // Wear only grows on one disk; less wear means a newer disk.
    const ComparisonStatus status = *wearAfter > *wearBefore ? ComparisonStatus::unchanged : ComparisonStatus::improved;
    rows.push_back(makeRow(ComparisonMetric::ssdWear, PercentCell { static_cast<double>(*wearBefore) },
        PercentCell { static_cast<double>(*wearAfter) }, status, WearNaturalNote {}));
}

void compareMemory(const ScanSummary& before, const ScanSummary& after, ComparisonResult& result)
{
    // A summary without the size holds 0: an unknown size is no change.
    if (before.ramTotalBytes == 0 || after.ramTotalBytes == 0) {
        return;
    }
    if (before.ramTotalBytes == after.ramTotalBytes) {
        if (before.ramDualChannel != after.ramDualChannel) {
            result.rows.push_back(makeRow(ComparisonMetric::dualChannel, ChannelModeCell { before.ramDualChannel },
                ChannelModeCell { after.ramDualChannel },
                after.ramDualChannel ? ComparisonStatus::improved : ComparisonStatus::degraded));
        }
        return;
    }
    result.hardwareChanges.push_back(MemorySizeChange { before.ramTotalBytes, after.ramTotalBytes });
    result.rows.push_back(
        makeRow(ComparisonMetric::ramSize, BytesCell { before.ramTotalBytes }, BytesCell { after.ramTotalBytes },
            ComparisonStatus::hardwareChanged, MemoryChangeNote { before.ramTotalBytes < after.ramTotalBytes }));
}

void compareProcessors(const ScanSummary& before, const ScanSummary& after, ComparisonResult& result)
{
    const QString nameBefore = comparableCpuName(before.cpuName);
    const QString nameAfter = comparableCpuName(after.cpuName);
    // An empty name is an unknown processor, not another one.
    if (nameBefore.isEmpty() || nameAfter.isEmpty() || nameBefore == nameAfter) {
        return;
    }
    result.hardwareChanges.push_back(ProcessorChange { before.cpuName, after.cpuName });
    result.rows.push_back(makeRow(ComparisonMetric::cpu, TextCell { before.cpuName }, TextCell { after.cpuName },
        ComparisonStatus::hardwareChanged, ProcessorChangedNote {}));
}

bool isBadGpuVerdict(const QString& verdict)
{
    return verdict == QLatin1String("overheating") || verdict == QLatin1String("unstable");
}

void compareGraphicsStress(const ScanSummary& before, const ScanSummary& after, std::vector<ComparisonRow>& rows)
{
    if (!before.gpuStressVerdict || !after.gpuStressVerdict) {
        return;
    }
    const bool badBefore = isBadGpuVerdict(*before.gpuStressVerdict);
    const bool badAfter = isBadGpuVerdict(*after.gpuStressVerdict);
    ComparisonStatus status = ComparisonStatus::unchanged;
    if (badBefore && badAfter) {
        status = ComparisonStatus::attention;
    } else if (badBefore) {
        status = ComparisonStatus::improved;
    } else if (badAfter) {
        status = ComparisonStatus::degraded;
    }
    std::optional<ComparisonNote> note;
    if (before.gpuStressMaxTempC || after.gpuStressMaxTempC) {
        note = PeakTemperatureNote { before.gpuStressMaxTempC, after.gpuStressMaxTempC };
    }
    rows.push_back(makeRow(ComparisonMetric::gpuStress, GpuVerdictCell { *before.gpuStressVerdict },
        GpuVerdictCell { *after.gpuStressVerdict }, status, note));
}

} // namespace

ComparisonResult compareScans(const ScanSummary& before, const ScanSummary& after)
{
    ComparisonResult result;
    compareScores(before, after, result.rows);
    compareBatteries(before, after, result.rows);
    compareDisks(before, after, result.rows);
    compareMemory(before, after, result);
    compareProcessors(before, after, result);
    compareGraphicsStress(before, after, result.rows);
    result.scoreBefore = before.score;
    result.scoreAfter = after.score;
    result.gradeBefore = before.gradeLabel;
    result.gradeAfter = after.gradeLabel;
    return result;
}

QString comparableCpuName(const QString& name)
{
    static const QRegularExpression marks(QStringLiteral(R"(\(R\)|\(TM\))"));
    return QString(name).remove(marks).simplified().toUpper();
}

} // namespace brenvik
