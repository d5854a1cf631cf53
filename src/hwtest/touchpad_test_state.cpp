#include "hwtest/touchpad_test_state.h"

#include <algorithm>

namespace brenvik {

namespace {

int cellAlong(double position, double length, int cells)
{
    const double scaled = length > 0 ? position / length * cells : 0;
    return static_cast<int>(std::clamp(scaled, 0.0, double(cells - 1)));
}

} // namespace

int touchCellIndex(QPointF point, QSizeF size)
{
    return cellAlong(point.y(), size.height(), kTouchGridRows) * kTouchGridColumns
        + cellAlong(point.x(), size.width(), kTouchGridColumns);
}

void TouchpadTestCounts::countPress(unsigned buttons)
{
    left += (buttons & 1u) != 0 ? 1 : 0;
    right += (buttons & 2u) != 0 ? 1 : 0;
    middle += (buttons & 4u) != 0 ? 1 : 0;
}

void TouchpadTestCounts::countWheel(int verticalAngle)
{
    if (verticalAngle < 0) {
        ++wheelDown;
    } else if (verticalAngle > 0) {
        ++wheelUp;
    }
}

bool TouchpadTestCounts::touch(int cell)
{
    return touched.insert(cell).second;
}

int TouchpadTestCounts::coveragePercent() const
{
    const int cells = static_cast<int>(touched.size());
    return (cells * 100 * 2 + kTouchGridCells) / (2 * kTouchGridCells);
}

bool TouchpadTestCounts::coverageIsGood() const
{
    return static_cast<int>(touched.size()) * 10 > kTouchGridCells * 9;
}

} // namespace brenvik
