#include "hwtest/touchpad_test_state.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const QSizeF kArea(1000, 600);

TEST(TouchGrid, PointsBelongToTheirCellAndOutsidePointsToTheNearestEdge)
{
    const struct {
        const char* name;
        QPointF point;
        int cell;
    } cases[] = {
        { "top left corner", { 0, 0 }, 0 },
        { "right edge", { 1000, 50 }, 9 },
        { "bottom edge", { 50, 600 }, 50 },
        { "bottom right corner", { 1000, 600 }, 59 },
        { "just inside a cell boundary", { 99.99, 99.99 }, 0 },
        { "on a cell boundary", { 100, 100 }, 11 },
        { "dragged off to the left", { -40, 350 }, 30 },
        { "dragged far off beyond the bottom right", { 5000, 9000 }, 59 },
        { "dragged off above", { 550, -1 }, 5 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(touchCellIndex(c.point, kArea), c.cell) << c.name;
    }
}

TEST(TouchGrid, CoverageOfTheTouchedCells)
{
    TouchpadTestCounts counts;
    // A drag along the top row from the left edge to the right edge.
    for (double x = 0; x <= 1000; x += 7) {
        counts.touch(touchCellIndex({ x, 20 }, kArea));
    }
    counts.touch(touchCellIndex({ 1000, 20 }, kArea));
    EXPECT_EQ(counts.touched, (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(counts.coveragePercent(), 17);

    const struct {
        int cells;
        int percent;
        bool good;
    } cases[] = { { 0, 0, false }, { 54, 90, false }, { 55, 92, true }, { 60, 100, true } };
    for (const auto& c : cases) {
        TouchpadTestCounts filled;
        for (int cell = 0; cell < c.cells; ++cell) {
            EXPECT_TRUE(filled.touch(cell));
        }
        EXPECT_FALSE(c.cells > 0 && filled.touch(0)) << "a cell counts once";
        EXPECT_EQ(filled.coveragePercent(), c.percent) << c.cells;
        EXPECT_EQ(filled.coverageIsGood(), c.good) << c.cells;
    }
}

TEST(TouchpadCounts, ButtonBitsAndWheelDirections)
{
    TouchpadTestCounts counts;
    counts.countPress(2);
    EXPECT_EQ(counts.right, 1);
    EXPECT_EQ(counts.left + counts.middle, 0);
    counts.countPress(1 | 4);
    EXPECT_EQ(counts.left, 1);
    EXPECT_EQ(counts.middle, 1);
    counts.countPress(8);
    EXPECT_EQ(counts.left + counts.right + counts.middle, 3) << "a back button counts nothing";

    counts.countWheel(-120);
    EXPECT_EQ(counts.wheelDown, 1);
    counts.countWheel(15);
    EXPECT_EQ(counts.wheelUp, 1);
    counts.countWheel(0);
    EXPECT_EQ(counts.wheelUp + counts.wheelDown, 2);
}

} // namespace
} // namespace brenvik
