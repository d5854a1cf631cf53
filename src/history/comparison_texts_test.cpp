#include "history/comparison_texts.h"
#include "history/document_test_support.h"
#include "history/inventory_test_support.h"
#include "scan/scan_summary.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::arabic;
using testing::english;

// An Arabic text written out by hand: "^" stands for a right-to-left mark.
QString rtl(QString text)
{
    return text.replace(u'^', QChar(0x200F));
}

using testing::inventory::kGiB;

TEST(ComparisonTexts, GigabytesWithAFractionOnlyWhenNotWhole)
{
    const std::pair<std::int64_t, QString> cases[] = {
        { 17'179'869'184, u"16 GB"_s },
        { 16'000'000'000, u"14.9 GB"_s },
        { 8 * kGiB, u"8 GB"_s },
        { 3 * kGiB / 2, u"1.5 GB"_s },
        // Not a whole gigabyte, though it rounds to one.
        { 2 * kGiB - 1, u"2.0 GB"_s },
        { 0, u"0 GB"_s },
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(formatGigabytes(bytes), text) << bytes;
    }
}

TEST(ComparisonTexts, CellsInBothLanguages)
{
    const struct {
        ComparisonCell cell;
        QString english;
        QString arabic;
    } cases[] = {
        { ScoreCell { 72, u"B"_s }, u"72/100 (B)"_s, u"72/100 (B)"_s },
        { ScoreCell { 0, QString() }, u"0/100 ()"_s, u"0/100 ()"_s },
        { PercentCell { 84.5 }, u"85%"_s, u"85%"_s },
        { CountCell { 742 }, u"742"_s, u"742"_s },
        { DiskHealthCell { 85, u"healthy"_s }, u"85% · Healthy"_s, u"85% · سليم"_s },
        { DiskHealthCell { 5, u"failing"_s }, u"5% · Danger — back up your data!"_s, u"5% · خطر — انسخ بياناتك!"_s },
        // A stored name that is no verdict, or a verdict in other letters.
        { DiskHealthCell { 60, u"Healthy"_s }, u"60% · Unknown"_s, u"60% · غير معروف"_s },
        { BytesCell { 16 * kGiB }, u"16 GB"_s, u"16 GB"_s },
        { ChannelModeCell { true }, u"Dual-Channel"_s, u"Dual-Channel"_s },
        { ChannelModeCell { false }, u"Single-Channel"_s, u"Single-Channel"_s },
        { TextCell { u"Intel Core i5"_s }, u"Intel Core i5"_s, u"Intel Core i5"_s },
        { TextCell { QString() }, u"-"_s, u"-"_s },
        { GpuVerdictCell { u"overheating"_s }, u"Overheating"_s, u"سخونة زائدة"_s },
        { GpuVerdictCell { u"melted"_s }, QString(), QString() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatComparisonCell(c.cell, english()), c.english);
        EXPECT_EQ(formatComparisonCell(c.cell, arabic()), c.arabic);
    }
}

TEST(ComparisonTexts, NotesInBothLanguages)
{
    const struct {
        ComparisonNote note;
        QString english;
        QString arabic;
    } cases[] = {
        { ScoreDifferenceNote { 7 }, u"Difference: +7 points"_s, u"الفارق +7 نقطة"_s },
        { ScoreDifferenceNote { -3 }, u"Difference: -3 points"_s, u"الفارق -3 نقطة"_s },
        { CountDifferenceNote { 120 }, u"Difference: +120"_s, u"الفارق +120"_s },
        { CountDifferenceNote { -739 }, u"Difference: -739"_s, u"الفارق -739"_s },
        { WearNaturalNote {}, u"Wear increases naturally with use"_s, u"الاستهلاك يتزايد طبيعياً مع الاستخدام"_s },
        { MemoryChangeNote { true }, u"Memory upgrade"_s, u"ترقية ذاكرة"_s },
        { MemoryChangeNote { false }, u"Less memory — verify"_s, u"ذاكرة أقل — تحقّق"_s },
        { ProcessorChangedNote {}, u"A different processor means a physically different machine — verify the device link"_s,
            u"تغيير معالج = جهاز مختلف فعلياً — تأكّد من صحة الربط"_s },
        { PeakTemperatureNote { 91.6, 74.2 }, u"Peak temperature: 92°C → 74°C"_s, rtl(u"أقصى حرارة: 92°م ^←^ 74°م"_s) },
        { PeakTemperatureNote { std::nullopt, 70 }, u"Peak temperature: - → 70°C"_s, rtl(u"أقصى حرارة: - ^←^ 70°م"_s) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comparisonNoteText(c.note, english()), c.english);
        EXPECT_EQ(comparisonNoteText(c.note, arabic()), c.arabic);
    }
}

TEST(ComparisonTexts, ArrowBetweenValues)
{
    EXPECT_EQ(comparisonArrow(english()), u" → "_s);
    // Held right to left, so that the value before it stays on its right.
    EXPECT_EQ(comparisonArrow(arabic()), rtl(u" ^←^ "_s));
}

TEST(ComparisonTexts, HardwareChangesKeepTheBeforeValueFirst)
{
    const struct {
        HardwareChange change;
        QString english;
        QString arabic;
    } cases[] = {
        { MemorySizeChange { 8 * kGiB, 16 * kGiB }, u"Memory: 8 GB → 16 GB (upgrade)"_s, rtl(u"الذاكرة: 8 GB ^←^ 16 GB (ترقية)"_s) },
        { MemorySizeChange { 16 * kGiB, 16'000'000'000 }, u"Memory: 16 GB → 14.9 GB (downgrade!)"_s,
            rtl(u"الذاكرة: 16 GB ^←^ 14.9 GB (تخفيض!)"_s) },
        { ProcessorChange { u"Intel Core i5-8250U"_s, u"Intel Core i7-8650U"_s },
            u"Processor: Intel Core i5-8250U → Intel Core i7-8650U"_s, rtl(u"المعالج: Intel Core i5-8250U ^←^ Intel Core i7-8650U"_s) },
        { ProcessorChange { QString(), u"AMD Ryzen 5 5600U"_s }, u"Processor: - → AMD Ryzen 5 5600U"_s,
            rtl(u"المعالج: - ^←^ AMD Ryzen 5 5600U"_s) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hardwareChangeText(c.change, english()), c.english);
        EXPECT_EQ(hardwareChangeText(c.change, arabic()), c.arabic);
    }
}

TEST(ComparisonTexts, ScoreTextOfASummary)
{
    ScanSummary summary;
    EXPECT_EQ(scoreText(summary), u"-"_s);
    summary.gradeLabel = u"B+"_s;
    EXPECT_EQ(scoreText(summary), u"-"_s) << "a grade without a score is no score";
    summary.score = 82;
    EXPECT_EQ(scoreText(summary), u"82/100 (B+)"_s);
    summary.score = 0;
    summary.gradeLabel = u"F"_s;
    EXPECT_EQ(scoreText(summary), u"0/100 (F)"_s);
}

} // namespace
} // namespace brenvik
