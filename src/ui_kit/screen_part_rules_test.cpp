#include "ui_kit/screen_part_rules.h"

#include "base/app_theme.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(CardGrid, ColumnCountByWidth)
{
    const struct {
        int width;
        int children;
        int columns;
    } cases[] = {
        {1000, 7, 4}, // floor(1012 / 212)
        {200, 7, 1},  {199, 7, 1}, {0, 3, 1},   {624, 7, 3}, {623, 7, 2},
        {2000, 3, 3}, // never more columns than tiles
        {2000, 0, 0}, {412, 2, 2}, {411, 2, 1}, // two tiles need 200 + 12 + 200
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cardGridColumns(c.width, c.children), c.columns) << c.width << " px, " << c.children << " tiles";
    }
}

TEST(CardGrid, RowsAsEvenAsTheirCountAllows)
{
    const struct {
        int children;
        int columns;
        std::vector<int> rows;
    } cases[] = {
        {7, 4, {4, 3}},    // four columns at 1000 px: two rows, the second with an empty cell
        {6, 5, {3, 3}},    // not five and one lone tile
        {7, 3, {3, 2, 2}}, // a lone last tile takes a companion from the row above
        {10, 3, {3, 3, 2, 2}},
        {5, 4, {3, 2}},
        {4, 3, {2, 2}},
        {3, 2, {2, 1}}, // a row of two cannot give one away
        {9, 5, {5, 4}},
        {3, 3, {3}},
        {3, 9, {3}},
        {1, 1, {1}},
        {0, 4, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cardGridRows(c.children, c.columns), c.rows) << c.children << " tiles, at most " << c.columns << " a row";
    }
}

TEST(ValueTile, DirectionOfTheValue)
{
    const struct {
        const char* value;
        bool leftToRight;
    } cases[] = {
        {"120 Hz", true},
        {"16 GB", true},
        {"95%", true},
        {"2 منفذ فارغ", false}, // begins with a digit but carries an Arabic word
        {"DDR4", false},
        {"-", false},
        {"", false},
        {"٣ GB", false}, // Arabic-Indic digits are not ASCII digits
        {"1920 × 1080 @ 60 Hz", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isLeftToRightValue(QString::fromUtf8(c.value)), c.leftToRight) << c.value;
    }
}

TEST(ScreenPartRules, LeftToRightOnlyText)
{
    const struct {
        const char* text;
        bool leftToRightOnly;
    } cases[] = {
        {"Dell Inc.", true},
        {"(Firmware)", true},
        {"16 GB", true},
        {"انسخ إلى USB.", false},
        {"USB نسخ", false},
        {"95%", false}, // digits and signs have no direction of their own
        {"-", false},
        {"", false},
        {"\u200Fabc", false}, // a right-to-left mark is a right-to-left letter here
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isLeftToRightOnlyText(QString::fromUtf8(c.text)), c.leftToRightOnly) << c.text;
    }
}

TEST(ScreenPartRules, LeftToRightRunsAreFenced)
{
    // "|" stands for a left-to-right mark.
    const struct {
        const char* text;
        const char* fenced;
    } cases[] = {
        {"الصحة 94%", "الصحة |94%|"},
        {"Dell Inc. — الرقم 9XK4M33", "|Dell Inc.| — الرقم |9XK4M33|"},
        {"انسخ إلى USB.", "انسخ إلى |USB|."}, // a sentence's full stop stays outside
        {"القرص C:", "القرص |C:|"},
        {"Microsoft Windows 11 Pro — إصدار البناء 22631", "|Microsoft Windows 11 Pro| — إصدار البناء |22631|"},
        {"قرص صلب (HDD)", "قرص صلب (|HDD|)"}, // a bracket around the run belongs to the sentence
        {"21430 ساعة (~892 يوم)", "|21430| ساعة (~|892| يوم)"},
        {"المعالج (Intel(R) Core(TM) i5) لا", "المعالج (|Intel(R) Core(TM) i5|) لا"},
        {"\u200F4\u200F / 8", "\u200F|4|\u200F / |8|"}, // a right-to-left mark ends a run
        {"البناء 19045 — 64-bit، Intel", "البناء |19045|\u200F — |64-bit|\u200F، |Intel|"}, // runs parted by signs alone
        {"في 71\u200E ms", "في |71|\u200E |ms|"}, // a mark alone joins them
        {"الأقصى 57°م", "الأقصى |57°|م"},
        {"بلا أرقام", "بلا أرقام"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString expected = QString::fromUtf8(c.fenced).replace(QLatin1Char('|'), QChar(0x200E));
        EXPECT_EQ(fenceLeftToRightRuns(QString::fromUtf8(c.text)), expected) << c.text;
    }
}

TEST(ScreenPartRules, FiguresKeepTheirUnitsOnOneLine)
{
    // "_" stands for a no-break space.
    const struct {
        const char* value;
        const char* kept;
    } cases[] = {
        {"26118 h (~1088 days)", "26118_h (~1088_days)"},
        {"21430 ساعة (~892 يوم)", "21430_ساعة (~892_يوم)"},
        {"465.8 GB — health 5%", "465.8_GB — health 5%"},
        {"1 empty slot", "1 empty slot"}, // a word, not a unit
        {"Mechanical HDD / SATA", "Mechanical HDD / SATA"},
        {"Version 2.0", "Version 2.0"},
        {"(a long bracketed remark that may wrap)", "(a long bracketed remark that may wrap)"},
    };
    for (const auto& c : cases) {
        const QString expected = QString::fromUtf8(c.kept).replace(QLatin1Char('_'), QChar(0x00A0));
        EXPECT_EQ(keepUnitsTogether(QString::fromUtf8(c.value)), expected) << c.value;
    }
}

TEST(LabelledProgressBar, PercentAndColour)
{
    EXPECT_EQ(progressPercent(0.999999), 99);
    EXPECT_EQ(progressPercent(1.0), 100);
    EXPECT_EQ(progressPercent(0.29), 29);
    EXPECT_EQ(progressPercent(0.57), 57);
    EXPECT_EQ(progressPercent(0.0), 0);
    EXPECT_EQ(progressColor(0.999999), QColor(0x25, 0x63, 0xEB));
    EXPECT_EQ(progressColor(1.0), QColor(0x16, 0xA3, 0x4A));
    EXPECT_EQ(progressColor(std::nullopt), QColor(0x25, 0x63, 0xEB));
}

} // namespace
} // namespace brenvik
