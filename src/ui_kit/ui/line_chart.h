#pragma once

#include "ui_kit/chart_scale.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace brenvik {

// One line of a chart: its points in order of x, where a none breaks the
// line (a gap in the readings), and the opacity of the area under it (0 for
// none).
struct ChartSeries {
    QColor color;
    std::vector<std::optional<QPointF>> points;
    double areaOpacity = 0;

    bool operator==(const ChartSeries&) const = default;
};

// An axis: how it scales, and the room its labels take beside the plot (the
// width of the value labels on the left, the height of those at the bottom;
// 0 draws none).
struct ChartAxis {
    ChartAxisRule rule;
    int labelRoom = 0;
    // A label's text; whole numbers by default.
    std::function<QString(double)> labelText;
};

// A line chart drawn with QPainter: several series with gaps and filled
// areas, value labels on the left, x labels at the bottom, and x growing to
// the right in either reading direction (a time axis does not mirror). A new
// set of series moves into place over a short animation.
class LineChart : public QWidget {
    Q_OBJECT
public:
    explicit LineChart(QWidget* parent = nullptr);

    void setXAxis(ChartAxis axis);
    void setYAxis(ChartAxis axis);
    // Shown instead of the chart while no series has a point.
    void setEmptyText(const QString& text);
    void setAnimationDuration(std::chrono::milliseconds duration);
    void setSeries(std::vector<ChartSeries> series);

    const std::vector<ChartSeries>& series() const { return m_series; }
    bool hasPoints() const;
    const QString& emptyText() const { return m_emptyText; }
    // The scales of the series as set (the animation's end).
    ChartScale xScale() const;
    ChartScale yScale() const;
    // Where a value of the set series is drawn.
    QPointF mapToWidget(QPointF value) const;
    // The plot area, inside the label rooms.
    QRectF plotArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Frame {
        std::vector<ChartSeries> series;
        ChartScale x;
        ChartScale y;
    };
    Frame frameOf(const std::vector<ChartSeries>& series) const;
    // What is drawn now: between the last frame and the new one while moving.
    Frame shownFrame() const;
    static QPointF map(QPointF value, const Frame& frame, const QRectF& plot);
    void paintLabels(QPainter& painter, const Frame& frame, const QRectF& plot) const;
    QString labelText(const ChartAxis& axis, double value) const;

    ChartAxis m_x;
    ChartAxis m_y;
    QString m_emptyText;
    std::vector<ChartSeries> m_series;
    Frame m_from;
    QVariantAnimation* m_animation;
};

} // namespace brenvik
