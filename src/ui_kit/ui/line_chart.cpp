#include "ui_kit/ui/line_chart.h"

#include "base/app_theme.h"
#include "base/formatters.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvik {

namespace {

// Room above the plot and after it, so the top line and the last x label are not cut.
constexpr qreal kTopRoom = 8;
constexpr qreal kEndRoom = 14;
constexpr qreal kLineWidth = 2;

double lerp(double from, double to, double t)
{
    return from + (to - from) * t;
}

} // namespace

LineChart::LineChart(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(150);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void LineChart::setXAxis(ChartAxis axis)
{
    m_x = std::move(axis);
    update();
}

void LineChart::setYAxis(ChartAxis axis)
{
    m_y = std::move(axis);
    update();
}

void LineChart::setEmptyText(const QString& text)
{
    m_emptyText = text;
    update();
}

void LineChart::setAnimationDuration(std::chrono::milliseconds duration)
{
    m_animation->setDuration(static_cast<int>(duration.count()));
}

void LineChart::setSeries(std::vector<ChartSeries> series)
{
    const bool hadPoints = hasPoints();
    m_from = shownFrame();
    m_series = std::move(series);
    m_animation->stop();
    if (hadPoints && m_animation->duration() > 0) {
        m_animation->start();
    }
    update();
}

bool LineChart::hasPoints() const
{
    return std::any_of(m_series.begin(), m_series.end(), [](const ChartSeries& s) {
        return std::any_of(s.points.begin(), s.points.end(), [](const std::optional<QPointF>& p) { return p.has_value(); });
    });
}

LineChart::Frame LineChart::frameOf(const std::vector<ChartSeries>& series) const
{
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -minX;
    double minY = minX;
    double maxY = -minX;
    for (const ChartSeries& s : series) {
        for (const std::optional<QPointF>& point : s.points) {
            if (point) {
                minX = std::min(minX, point->x());
                maxX = std::max(maxX, point->x());
                minY = std::min(minY, point->y());
                maxY = std::max(maxY, point->y());
            }
        }
    }
    return Frame { series, chartScale(minX, maxX, m_x.rule), chartScale(minY, maxY, m_y.rule) };
}

ChartScale LineChart::xScale() const
{
    return frameOf(m_series).x;
}

ChartScale LineChart::yScale() const
{
    return frameOf(m_series).y;
}

LineChart::Frame LineChart::shownFrame() const
{
    Frame to = frameOf(m_series);
    if (m_animation->state() != QAbstractAnimation::Running) {
        return to;
    }
    const double t = m_animation->currentValue().toDouble();
    const auto moveScale = [t](const ChartScale& from, ChartScale& scale) {
        scale.min = lerp(from.min, scale.min, t);
        scale.max = lerp(from.max, scale.max, t);
        std::erase_if(scale.labels, [&](double label) { return label < scale.min || label > scale.max; });
    };
    moveScale(m_from.x, to.x);
    moveScale(m_from.y, to.y);
    // A point that was there already moves from where it was; a new one appears in place.
    for (std::size_t i = 0; i < to.series.size() && i < m_from.series.size(); ++i) {
        std::vector<std::optional<QPointF>>& points = to.series[i].points;
        const std::vector<std::optional<QPointF>>& before = m_from.series[i].points;
        for (std::size_t j = 0; j < points.size() && j < before.size(); ++j) {
            if (points[j] && before[j]) {
                points[j] = QPointF(lerp(before[j]->x(), points[j]->x(), t), lerp(before[j]->y(), points[j]->y(), t));
            }
        }
    }
    return to;
}

QRectF LineChart::plotArea() const
{
    return QRectF(rect()).adjusted(m_y.labelRoom, kTopRoom, -kEndRoom, -m_x.labelRoom);
}

QPointF LineChart::map(QPointF value, const Frame& frame, const QRectF& plot)
{
    const double x = (value.x() - frame.x.min) / (frame.x.max - frame.x.min);
    const double y = (value.y() - frame.y.min) / (frame.y.max - frame.y.min);
    return QPointF(plot.left() + x * plot.width(), plot.bottom() - y * plot.height());
}

QPointF LineChart::mapToWidget(QPointF value) const
{
    return map(value, frameOf(m_series), plotArea());
}

QString LineChart::labelText(const ChartAxis& axis, double value) const
{
    return axis.labelText ? axis.labelText(value) : formatFixed(value, 0);
}

void LineChart::paintLabels(QPainter& painter, const Frame& frame, const QRectF& plot) const
{
    const AppTheme& theme = currentAppTheme();
    QFont font = this->font();
    font.setPixelSize(12);
    painter.setFont(font);
    const qreal textHeight = painter.fontMetrics().height();
    for (const double value : frame.y.labels) {
        const QPointF at = map(QPointF(frame.x.min, value), frame, plot);
        painter.setPen(QPen(theme.divider(), 1));
        painter.drawLine(QPointF(plot.left(), at.y()), QPointF(plot.right(), at.y()));
        if (m_y.labelRoom > 0) {
            painter.setPen(theme.secondaryText);
            painter.drawText(QRectF(0, at.y() - textHeight / 2, m_y.labelRoom - 6, textHeight), Qt::AlignRight | Qt::AlignVCenter,
                labelText(m_y, value));
        }
    }
    if (m_x.labelRoom > 0) {
        painter.setPen(theme.secondaryText);
        for (const double value : frame.x.labels) {
            const QPointF at = map(QPointF(value, frame.y.min), frame, plot);
            painter.drawText(QRectF(at.x() - 40, plot.bottom() + 4, 80, m_x.labelRoom - 4), Qt::AlignHCenter | Qt::AlignTop,
                labelText(m_x, value));
        }
    }
}

void LineChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Numbers and a time axis read left to right in Arabic too.
    painter.setLayoutDirection(Qt::LeftToRight);
    if (!hasPoints()) {
        QFont font = this->font();
        painter.setFont(font);
        painter.setPen(currentAppTheme().secondaryText);
        painter.drawText(QRectF(rect()).adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    const Frame frame = shownFrame();
    const QRectF plot = plotArea();
    paintLabels(painter, frame, plot);
    painter.setClipRect(plot.adjusted(-kLineWidth, -kLineWidth, kLineWidth, kLineWidth));
    for (const ChartSeries& series : frame.series) {
        for (const std::vector<QPointF>& run : chartRuns(series.points)) {
            QPolygonF line;
            for (const QPointF& value : run) {
                line << map(value, frame, plot);
            }
            if (series.areaOpacity > 0 && line.size() > 1) {
                QPolygonF area = line;
                area << QPointF(line.last().x(), plot.bottom()) << QPointF(line.first().x(), plot.bottom());
                painter.setPen(Qt::NoPen);
                painter.setBrush(withOpacity(series.color, series.areaOpacity));
                painter.drawPolygon(area);
            }
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(series.color, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            if (line.size() == 1) {
                painter.drawPoint(line.first());
            } else {
                painter.drawPolyline(line);
            }
        }
    }
}

} // namespace brenvik
