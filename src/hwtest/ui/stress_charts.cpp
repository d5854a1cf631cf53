#include "hwtest/ui/stress_charts.h"

#include "base/app_localizations.h"
#include "hwtest/ui/stress_page_parts.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QPainter>

namespace brenvik {

namespace {

constexpr int kChartHeight = 200;
constexpr double kAreaOpacity = 0.08;

double wholeSeconds(std::chrono::microseconds elapsed)
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

// A round dot of the legend.
class LegendDot : public QWidget {
public:
    explicit LegendDot(const QColor& color)
        : m_color(color)
    {
        setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

double stressChartTimeStep(double lastSecond)
{
    if (lastSecond <= 30) {
        return 5;
    }
    return lastSecond <= 120 ? 10 : 30;
}

GpuStressChart::GpuStressChart(QWidget* parent)
    : LineChart(parent)
{
    setFixedHeight(kChartHeight);
    setYAxis(ChartAxis { { 25.0, {}, {}, true }, 34, {} });
}

void GpuStressChart::setSamples(const std::vector<GpuStressSample>& samples, const AppLocalizations& l)
{
    ChartSeries utilization { stressColor::blue, {}, kAreaOpacity };
    ChartSeries temperature { stressColor::amber, {}, kAreaOpacity };
    for (const GpuStressSample& sample : samples) {
        const double x = wholeSeconds(sample.elapsed);
        if (sample.utilization) {
            utilization.points.emplace_back(QPointF(x, *sample.utilization));
        }
        if (const std::optional<double> celsius = sample.gpuTemperature ? sample.gpuTemperature : sample.cpuTemperature) {
            temperature.points.emplace_back(QPointF(x, *celsius));
        }
    }
    const double last = samples.empty() ? 0 : wholeSeconds(samples.back().elapsed);
    setXAxis(ChartAxis { { stressChartTimeStep(last), {}, {}, false }, 24, {} });
    setEmptyText(l.gpuStressChartNoReadings());
    setSeries({ utilization, temperature });
}

QWidget* makeGpuStressLegend(const AppLocalizations& l)
{
    auto* legend = new QWidget;
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch();
    for (const auto& [color, text] :
        { std::pair { stressColor::blue, l.gpuStressUtilization() }, std::pair { stressColor::amber, l.gpuStressChartTemperature() } }) {
        row->addWidget(new LegendDot(color));
        ScreenLabel* label = makeLabel(text, TextStyle::small);
        label->setWordWrap(false);
        row->addWidget(label);
        row->addSpacing(12);
    }
    row->addStretch();
    return legend;
}

CpuTemperatureChart::CpuTemperatureChart(QWidget* parent)
    : LineChart(parent)
{
    setFixedHeight(kChartHeight);
    setXAxis(ChartAxis { { {}, {}, {}, false }, 30, {} });
    setYAxis(ChartAxis { {}, 44, {} });
}

void CpuTemperatureChart::setSamples(const std::vector<CpuStressSample>& samples, const AppLocalizations& l)
{
    ChartSeries temperature { stressColor::red, {}, kAreaOpacity };
    for (const CpuStressSample& sample : samples) {
        if (sample.temperature) {
            temperature.points.emplace_back(QPointF(wholeSeconds(sample.elapsed), *sample.temperature));
        }
    }
    setEmptyText(l.cpuStressChartNoTemperature());
    setSeries({ temperature });
}

} // namespace brenvik
