#include "ui_kit/chart_scale.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(NiceLabelStep, IsOneTwoTwoAndAHalfOrFiveTimesAPowerOfTen)
{
    const std::pair<double, double> cases[] = {
        { 100, 20 }, { 30, 10 }, { 12, 2.5 }, { 7, 2 }, { 0.4, 0.1 }, { 180, 50 }, { 1000, 200 }, { 0, 1 }, { -5, 1 },
    };
    for (const auto& [span, step] : cases) {
        EXPECT_DOUBLE_EQ(niceLabelStep(span), step) << span;
    }
}

TEST(ChartScale, RoundsTheDataOutwardsToItsLabels)
{
    struct Case {
        const char* what;
        double low;
        double high;
        ChartAxisRule rule;
        ChartScale scale;
    };
    const Case cases[] = {
        { "temperatures with a chosen step", 61.5, 83, {}, { 60, 85, 5, { 60, 65, 70, 75, 80, 85 } } },
        { "utilisation every 25", 12, 96, { 25.0, {}, {}, true }, { 0, 100, 25, { 0, 25, 50, 75, 100 } } },
        { "seconds from 0, not rounded", 0, 42, { 10.0, {}, {}, false }, { 0, 42, 10, { 0, 10, 20, 30, 40 } } },
        { "a fixed floor", 40, 58, { 10.0, 0.0, {}, true }, { 0, 60, 10, { 0, 10, 20, 30, 40, 50, 60 } } },
        { "one value", 70, 70, { 5.0, {}, {}, true }, { 70, 75, 5, { 70, 75 } } },
        { "no data", 1, 0, { 5.0, {}, {}, false }, { 0, 5, 5, { 0, 5 } } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chartScale(c.low, c.high, c.rule), c.scale) << c.what;
    }
}

TEST(ChartRuns, BreakAtEveryGap)
{
    const std::vector<std::optional<QPointF>> points {
        std::nullopt, QPointF(0, 1), QPointF(1, 2), std::nullopt, std::nullopt, QPointF(4, 3), std::nullopt, QPointF(6, 1),
    };
    const std::vector<std::vector<QPointF>> runs = chartRuns(points);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::vector<QPointF> { QPointF(0, 1), QPointF(1, 2) }));
    EXPECT_EQ(runs[1], std::vector<QPointF> { QPointF(4, 3) });
    EXPECT_EQ(runs[2], std::vector<QPointF> { QPointF(6, 1) });
    EXPECT_TRUE(chartRuns({}).empty());
}

} // namespace
} // namespace brenvik
