#include "ui_kit/chart_scale.h"

#include <cmath>

namespace brenvik {

double niceLabelStep(double span, int labels)
{
    if (!(span > 0) || labels < 1) {
        return 1;
    }
    const double rough = span / labels;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : { 1.0, 2.0, 2.5, 5.0 }) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    return 10 * power;
}

ChartScale chartScale(double low, double high, const ChartAxisRule& rule)
{
    if (low > high) {
        low = high = 0;
    }
    double min = rule.min.value_or(low);
    double max = rule.max.value_or(high);
    const double step = rule.step.value_or(niceLabelStep(max - min));
    if (rule.roundToLabels) {
        if (!rule.min) {
            min = std::floor(min / step) * step;
        }
        if (!rule.max) {
            max = std::ceil(max / step) * step;
        }
    }
    if (!(max > min)) {
        max = min + step;
    }
    ChartScale scale { min, max, step, {} };
    // A hair of slack, so a label that lands on an end by adding steps is kept.
    const double slack = step * 1e-9;
    for (double value = std::ceil((min - slack) / step) * step; value <= max + slack; value += step) {
        scale.labels.push_back(value);
    }
    return scale;
}

std::vector<std::vector<QPointF>> chartRuns(const std::vector<std::optional<QPointF>>& points)
{
    std::vector<std::vector<QPointF>> runs;
    bool broken = true;
    for (const std::optional<QPointF>& point : points) {
        if (!point) {
            broken = true;
            continue;
        }
        if (broken) {
            runs.emplace_back();
            broken = false;
        }
        runs.back().push_back(*point);
    }
    return runs;
}

} // namespace brenvik
