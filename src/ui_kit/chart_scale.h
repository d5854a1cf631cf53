#pragma once

#include <QPointF>

#include <optional>
#include <vector>

namespace brenvik {

// The range an axis shows and the values its labels stand at.
struct ChartScale {
    double min = 0;
    double max = 1;
    double step = 1;
    std::vector<double> labels;

    bool operator==(const ChartScale&) const = default;
};

// 1, 2, 2.5 or 5 times a power of ten: the step that puts about `labels`
// labels over a range of `span`.
double niceLabelStep(double span, int labels = 5);

// How an axis scales.
struct ChartAxisRule {
    // The label step; none lets the chart choose a nice one.
    std::optional<double> step;
    // Fixed ends; none takes the data's.
    std::optional<double> min;
    std::optional<double> max;
    // Ends taken from the data move outwards to the next label.
    bool roundToLabels = true;
};

// The scale of an axis over data from `low` to `high`. A range without width
// (one value, or no data: low > high) is widened to one step.
ChartScale chartScale(double low, double high, const ChartAxisRule& rule);

// The unbroken runs of a series: the points between its gaps.
std::vector<std::vector<QPointF>> chartRuns(const std::vector<std::optional<QPointF>>& points);

} // namespace brenvik
