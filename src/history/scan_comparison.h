#pragma once

#include "scan/scan_summary.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace brenvik {

enum class ComparisonStatus { improved, degraded, unchanged, attention, hardwareChanged };

inline constexpr std::array<std::string_view, 5> kComparisonStatusNames { "improved", "degraded", "unchanged", "attention",
    "hardwareChanged" };

enum class ComparisonMetric {
    overallScore,
    batteryHealth,
    batteryCycles,
    weakestDisk,
    ssdWear,
    ramSize,
    dualChannel,
    cpu,
    gpuStress
};

inline constexpr std::array<std::string_view, 9> kComparisonMetricNames { "overallScore", "batteryHealth", "batteryCycles",
    "weakestDisk", "ssdWear", "ramSize", "dualChannel", "cpu", "gpuStress" };

// The cells of a comparison row; both cells of a row are of one kind.
struct ScoreCell {
    std::int64_t score = 0;
    QString gradeLabel;
    bool operator==(const ScoreCell&) const = default;
};
struct PercentCell {
    double value = 0;
    bool operator==(const PercentCell&) const = default;
};
struct CountCell {
    std::int64_t value = 0;
    bool operator==(const CountCell&) const = default;
};
// The verdict name as stored: a disk verdict name or any other stored text.
struct DiskHealthCell {
    std::int64_t healthPercent = 0;
    QString verdictName;
    bool operator==(const DiskHealthCell&) const = default;
};
struct BytesCell {
    std::int64_t bytes = 0;
    bool operator==(const BytesCell&) const = default;
};
struct ChannelModeCell {
    bool dualChannel = false;
    bool operator==(const ChannelModeCell&) const = default;
};
struct TextCell {
    QString text;
    bool operator==(const TextCell&) const = default;
};
// A graphics stress verdict name as stored.
struct GpuVerdictCell {
    QString verdictName;
    bool operator==(const GpuVerdictCell&) const = default;
};

using ComparisonCell
    = std::variant<ScoreCell, PercentCell, CountCell, DiskHealthCell, BytesCell, ChannelModeCell, TextCell, GpuVerdictCell>;

// Differences are after − before.
struct ScoreDifferenceNote {
    std::int64_t difference = 0;
    bool operator==(const ScoreDifferenceNote&) const = default;
};
struct CountDifferenceNote {
    std::int64_t difference = 0;
    bool operator==(const CountDifferenceNote&) const = default;
};
struct WearNaturalNote {
    bool operator==(const WearNaturalNote&) const = default;
};
struct MemoryChangeNote {
    bool upgrade = false;
    bool operator==(const MemoryChangeNote&) const = default;
};
struct ProcessorChangedNote {
    bool operator==(const ProcessorChangedNote&) const = default;
};
struct PeakTemperatureNote {
    std::optional<double> beforeC;
    std::optional<double> afterC;
    bool operator==(const PeakTemperatureNote&) const = default;
};

using ComparisonNote = std::variant<ScoreDifferenceNote, CountDifferenceNote, WearNaturalNote, MemoryChangeNote,
    ProcessorChangedNote, PeakTemperatureNote>;

struct ComparisonRow {
    ComparisonMetric metric = ComparisonMetric::overallScore;
    ComparisonCell before;
    ComparisonCell after;
    ComparisonStatus status = ComparisonStatus::unchanged;
    std::optional<ComparisonNote> note;

    bool operator==(const ComparisonRow&) const = default;
};

// A difference that suggests the two scans were taken on different machines.
struct MemorySizeChange {
    std::int64_t beforeBytes = 0;
    std::int64_t afterBytes = 0;
    bool operator==(const MemorySizeChange&) const = default;
};
// The processor names exactly as stored.
struct ProcessorChange {
    QString beforeName;
    QString afterName;
    bool operator==(const ProcessorChange&) const = default;
};

using HardwareChange = std::variant<MemorySizeChange, ProcessorChange>;

struct ComparisonResult {
    std::vector<ComparisonRow> rows;
    std::optional<std::int64_t> scoreBefore;
    std::optional<std::int64_t> scoreAfter;
    QString gradeBefore;
    QString gradeAfter;
    // The memory change first, then the processor change.
    std::vector<HardwareChange> hardwareChanges;

    bool operator==(const ComparisonResult&) const = default;
};

// Two stored scans of one machine side by side; the caller decides which is
// before and which after. Any field of either summary may be at its default:
// a value unknown on either side gives no row. Never fails.
ComparisonResult compareScans(const ScanSummary& before, const ScanSummary& after);

// The processor name as compared: without the (R) and (TM) marks, white
// space collapsed to single blanks, trimmed, in capitals.
QString comparableCpuName(const QString& name);

} // namespace brenvik
