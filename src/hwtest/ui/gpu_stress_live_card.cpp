#include "hwtest/ui/gpu_stress_live_card.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "hwtest/ui/gpu_load_view.h"
#include "hwtest/ui/stress_charts.h"
#include "hwtest/ui/stress_page_parts.h"
#include "ui_kit/ui/value_tile.h"

#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kLoadHeight = 400;

// Where OpenGL is missing the load cannot be drawn; the card says so in its place.
QWidget* makeLoadUnavailable(const AppLocalizations& l)
{
    auto* panel = new QFrame;
    panel->setFixedHeight(kLoadHeight);
    panel->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 16px; }").arg(kGpuLoadBackground.name()));
    auto* column = new QVBoxLayout(panel);
    ScreenLabel* text = makeLabel(l.gpuStressLoadUnavailable());
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(text);
    return panel;
}

} // namespace

QString gpuUtilizationText(std::optional<double> percent)
{
    return percent ? formatFixed(*percent, 0) + QLatin1Char('%') : QStringLiteral("-%");
}

GpuStressLiveCard::GpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop)
    : GpuStressLiveCard(l, std::move(stop), canDrawGpuLoad() ? new GpuLoadView : nullptr, new GpuStressChart)
{
}

GpuStressLiveCard::GpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop, GpuLoadView* view, GpuStressChart* chart)
    : StressLiveCard(l, std::move(stop), view != nullptr ? static_cast<QWidget*>(view) : makeLoadUnavailable(l), chart)
    , m_view(view)
    , m_chart(chart)
{
    if (m_view != nullptr) {
        m_view->setFixedHeight(kLoadHeight);
        m_view->setCornerColor(currentAppTheme().surface);
    }
}

void GpuStressLiveCard::showState(const GpuStressState& state, const AppLocalizations& l)
{
    const GpuStressSample* last = state.samples.empty() ? nullptr : &state.samples.back();
    const QString utilization
        = !state.countersAvailable ? l.unavailableValue() : gpuUtilizationText(last ? last->utilization : std::nullopt);
    const std::optional<double> celsius = last ? (last->gpuTemperature ? last->gpuTemperature : last->cpuTemperature) : std::nullopt;
    QString source;
    if (last && !state.gpuTemperatureSeen && !last->gpuTemperature && last->cpuTemperatureSource) {
        source = temperatureSourceLabel(l, *last->cpuTemperatureSource);
    }
    showRun(state.elapsed, state.duration,
        {
            new ValueTile(l.gpuStressUtilization(), utilization, Icon::dataUsage, {}, std::nullopt, true),
            new ValueTile(state.gpuTemperatureSeen ? l.gpuStressGpuTemperature() : l.gpuStressSystemTemperature(),
                celsius ? formatTemperature(*celsius, &l) : l.unavailableValue(), Icon::thermostat, source, temperatureAccent(celsius),
                true),
            new ValueTile(l.stressTimeRemaining(), stressTimeRemaining(l, state.elapsed, state.duration), Icon::timer, {},
                std::nullopt, true),
        },
        state.samples.size());
    m_chart->setSamples(state.samples, l);
}

} // namespace brenvik
