#include "history/comparison_texts.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "base/overloaded.h"
#include "history/document_formatters.h"
#include "scan/disk_labels.h"
#include "scan/scan_summary.h"

namespace brenvik {

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr std::int64_t kGibibyte = std::int64_t { 1 } << 30;

QString scoreWithGrade(std::int64_t score, const QString& gradeLabel)
{
    return QString::number(score) + u"/100 ("_s + gradeLabel + u')';
}

QString temperatureOrDash(const std::optional<double>& celsius, const AppLocalizations& l)
{
    return celsius ? formatTemperature(*celsius, &l) : u"-"_s;
}

} // namespace

QString formatGigabytes(std::int64_t bytes)
{
    const QString number = bytes % kGibibyte == 0 ? QString::number(bytes / kGibibyte)
                                                  : formatFixed(static_cast<double>(bytes) / kGibibyte, 1);
    return number + u" GB"_s;
}

QString comparisonArrow(const AppLocalizations& l)
{
    return l.isArabic() ? l.comparisonArrow().replace(u"←"_s, u"\u200F←\u200F"_s) : l.comparisonArrow();
}

QString formatComparisonCell(const ComparisonCell& cell, const AppLocalizations& l)
{
    return std::visit(
        Overloaded {
            [](const ScoreCell& c) { return scoreWithGrade(c.score, c.gradeLabel); },
            [](const PercentCell& c) { return formatPercent(c.value); },
            [](const CountCell& c) { return QString::number(c.value); },
            [&l](const DiskHealthCell& c) {
                const std::optional<DiskVerdict> verdict = diskVerdictByName(c.verdictName);
                return formatPercent(static_cast<double>(c.healthPercent)) + u" · "_s
                    + (verdict ? diskVerdictLabel(*verdict, l) : l.reportUnknown());
            },
            [](const BytesCell& c) { return formatGigabytes(c.bytes); },
            [](const ChannelModeCell& c) { return c.dualChannel ? u"Dual-Channel"_s : u"Single-Channel"_s; },
            [](const TextCell& c) { return c.text.isEmpty() ? u"-"_s : c.text; },
            [&l](const GpuVerdictCell& c) { return gpuStressVerdictLabel(c.verdictName, l); },
        },
        cell);
}

QString comparisonNoteText(const ComparisonNote& note, const AppLocalizations& l)
{
    return std::visit(
        Overloaded {
            [&l](const ScoreDifferenceNote& n) {
                return l.noteDifferenceLead() + formatSignedDelta(n.difference) + l.noteDifferencePoints();
            },
            [&l](const CountDifferenceNote& n) { return l.noteDifferenceLead() + formatSignedDelta(n.difference); },
            [&l](const WearNaturalNote&) { return l.noteWearNatural(); },
            [&l](const MemoryChangeNote& n) { return n.upgrade ? l.noteMemoryUpgrade() : l.noteMemoryLess(); },
            [&l](const ProcessorChangedNote&) { return l.noteProcessorChanged(); },
            [&l](const PeakTemperatureNote& n) {
                return l.notePeakTemperature() + temperatureOrDash(n.beforeC, l) + comparisonArrow(l)
                    + temperatureOrDash(n.afterC, l);
            },
        },
        note);
}

QString hardwareChangeText(const HardwareChange& change, const AppLocalizations& l)
{
    return std::visit(
        Overloaded {
            [&l](const MemorySizeChange& c) {
                return l.hardwareChangeMemoryLead() + formatGigabytes(c.beforeBytes) + comparisonArrow(l)
                    + formatGigabytes(c.afterBytes)
                    + (c.beforeBytes < c.afterBytes ? l.hardwareChangeUpgrade() : l.hardwareChangeDowngrade());
            },
            [&l](const ProcessorChange& c) {
                const auto name = [](const QString& n) { return n.isEmpty() ? u"-"_s : n; };
                return l.hardwareChangeProcessorLead() + name(c.beforeName) + comparisonArrow(l) + name(c.afterName);
            },
        },
        change);
}

QString scoreText(const ScanSummary& summary)
{
    return summary.score ? scoreWithGrade(*summary.score, summary.gradeLabel) : u"-"_s;
}

} // namespace brenvik
