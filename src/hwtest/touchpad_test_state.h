#pragma once

#include <QPointF>
#include <QSizeF>

#include <set>

namespace brenvik {

inline constexpr int kTouchGridColumns = 10;
inline constexpr int kTouchGridRows = 6;
inline constexpr int kTouchGridCells = kTouchGridColumns * kTouchGridRows;

// The cell (row × 10 + column, rows from the top, columns from the left in
// any reading direction) under a point of an area of `size`. A point outside,
// as a drag that left the area gives, belongs to the nearest edge cell.
int touchCellIndex(QPointF point, QSizeF size);

// What the touchpad and mouse test has counted since its page opened.
struct TouchpadTestCounts {
    int left = 0;
    int right = 0;
    int middle = 0;
    int wheelUp = 0;
    int wheelDown = 0;
    std::set<int> touched;

    // The pressed button's bits: 1 primary (or a touch), 2 secondary, 4 middle.
    void countPress(unsigned buttons);
    // A vertical wheel angle as the windowing system gives it: below 0 is a
    // turn towards the user (scrolling down), above 0 away; 0 counts nothing.
    void countWheel(int verticalAngle);
    // Answers whether the cell was new.
    bool touch(int cell);

    // The share of touched cells in whole percent, rounded.
    int coveragePercent() const;
    // Above 90 %: 55 cells or more.
    bool coverageIsGood() const;
};

} // namespace brenvik
