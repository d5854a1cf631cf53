#include "history/comparison_choice.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ComparisonChoice, DefaultsToTheOldestAgainstTheNewest)
{
    const ComparisonChoice choice;
    EXPECT_EQ(choice.pair(2), (SessionPair { 1, 0 }));
    EXPECT_EQ(choice.pair(5), (SessionPair { 4, 0 }));
}

TEST(ComparisonChoice, PickerRules)
{
    // Two sessions: the newer one is the current "After", so picking it as
    // "Before" changes nothing.
    ComparisonChoice two;
    EXPECT_FALSE(two.chooseBefore(0, 2));
    EXPECT_FALSE(two.chooseAfter(1, 2));
    EXPECT_EQ(two.beforeIndex(), std::nullopt);
    EXPECT_EQ(two.pair(2), (SessionPair { 1, 0 }));

    // A choice stores both pickers' sessions.
    ComparisonChoice four;
    EXPECT_TRUE(four.chooseBefore(2, 4));
    EXPECT_EQ(four.beforeIndex(), 2);
    EXPECT_EQ(four.afterIndex(), 0);
    EXPECT_TRUE(four.chooseAfter(3, 4));
    EXPECT_EQ(four.pair(4), (SessionPair { 2, 3 })) << "a newer before is compared as chosen";
    EXPECT_FALSE(four.chooseAfter(2, 4));
    EXPECT_EQ(four.pair(4), (SessionPair { 2, 3 }));
}

TEST(ComparisonChoice, StaleIndicesAreLimitedThenKeptApart)
{
    ComparisonChoice choice;
    ASSERT_TRUE(choice.chooseBefore(3, 5));
    ASSERT_TRUE(choice.chooseAfter(4, 5));
    ASSERT_EQ(choice.pair(5), (SessionPair { 3, 4 }));
    // Sessions deleted while the page is open: both indices fall on the last
    // one, and the equal-index rule moves "Before" to the newest.
    EXPECT_EQ(choice.pair(3), (SessionPair { 0, 2 }));
    EXPECT_EQ(choice.pair(2), (SessionPair { 0, 1 }));

}

TEST(ComparisonChoice, PickerTextAndScoreSummary)
{
    ScanSession session;
    session.startedAt = QDateTime(QDate(2025, 3, 7), QTime(9, 5));
    EXPECT_EQ(sessionPickerText(session), u"2025/03/07 09:05 · -/100"_s);
    session.overallScore = 86;
    EXPECT_EQ(sessionPickerText(session), u"2025/03/07 09:05 · 86/100"_s);

    const struct {
        std::optional<std::int64_t> before;
        std::optional<std::int64_t> after;
        QString text;
        QRgb colour;
    } cases[] = {
        { 48, 86, u"+38"_s, 0xFF16A34A },
        { 70, 70, u"+0"_s, 0xFF64748B },
        { 72, 65, u"-7"_s, 0xFFDC2626 },
        { std::nullopt, 65, u"-"_s, 0xFF64748B },
        { 72, std::nullopt, u"-"_s, 0xFF64748B },
    };
    for (const auto& c : cases) {
        ComparisonResult result;
        result.scoreBefore = c.before;
        result.scoreAfter = c.after;
        EXPECT_EQ(scoreChangeText(result), c.text);
        EXPECT_EQ(scoreChangeColor(result).rgba(), c.colour) << c.text.toStdString();
    }
}

TEST(ComparisonChoice, ScreenStatusColours)
{
    EXPECT_EQ(comparisonStatusScreenColor(ComparisonStatus::improved), QColor(0x16, 0xA3, 0x4A));
    EXPECT_EQ(comparisonStatusScreenColor(ComparisonStatus::degraded), QColor(0xF5, 0x9E, 0x0B));
    EXPECT_EQ(comparisonStatusScreenColor(ComparisonStatus::unchanged), QColor(0x64, 0x74, 0x8B));
    EXPECT_EQ(comparisonStatusScreenColor(ComparisonStatus::attention), QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(comparisonStatusScreenColor(ComparisonStatus::hardwareChanged), QColor(0x9C, 0x27, 0xB0));
}

} // namespace
} // namespace brenvik
