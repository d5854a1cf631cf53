#include "hwtest/ui/cpu_stress_live_card.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "hwtest/ui/stress_charts.h"
#include "hwtest/ui/stress_page_parts.h"
#include "scan/unit_formatters.h"
#include "ui_kit/ui/value_tile.h"


namespace brenvik {

namespace {

QString rpmText(std::optional<std::int64_t> rpm, const AppLocalizations& l)
{
    return rpm ? QString::number(*rpm) + l.cpuStressRpmUnit() : QStringLiteral("-");
}

} // namespace

QString cpuClockText(std::optional<std::int64_t> mhz, const QString& none)
{
    return mhz ? formatClockMhz(static_cast<double>(*mhz)) : none;
}

ValueTile* makeFanTile(const QString& label, bool fanAvailable, std::optional<FanSource> source, std::optional<std::int64_t> rpm,
    const AppLocalizations& l)
{
    const QString note = fanAvailable && source == FanSource::dellSmm ? l.cpuStressFanFromDellBios() : QString();
    return new ValueTile(label, fanAvailable ? rpmText(rpm, l) : l.cpuStressFanNotSupported(), Icon::air, note, std::nullopt, true);
}

CpuStressLiveCard::CpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop)
    : CpuStressLiveCard(l, std::move(stop), new CpuTemperatureChart)
{
}

CpuStressLiveCard::CpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop, CpuTemperatureChart* chart)
    : StressLiveCard(l, std::move(stop), nullptr, chart)
    , m_chart(chart)
{
}

void CpuStressLiveCard::showState(const CpuStressState& state, const AppLocalizations& l)
{
    const CpuStressSample* last = state.samples.empty() ? nullptr : &state.samples.back();
    const std::optional<double> celsius = last ? last->temperature : std::nullopt;
    QString current = l.unavailableValue();
    QString source;
    if (state.temperatureAvailable) {
        current = celsius ? formatTemperature(*celsius, &l) : QStringLiteral("-");
        if (celsius && state.temperatureSource) {
            source = temperatureSourceLabel(l, *state.temperatureSource);
        }
    }
    const std::optional<double> peak = maxTemperature(state.samples);
    showRun(state.elapsed, state.duration,
        {
            new ValueTile(l.cpuStressCurrentTemperature(), current, Icon::thermostat, source,
                state.temperatureAvailable ? temperatureAccent(celsius) : std::nullopt, true),
            new ValueTile(l.cpuStressPeakTemperature(), peak ? formatTemperature(*peak, &l) : QStringLiteral("-"), Icon::thermostat,
                {}, std::nullopt, true),
            new ValueTile(l.cpuStressCurrentClock(), cpuClockText(last ? last->clockMhz : std::nullopt, QStringLiteral("-")),
                Icon::speed, {}, std::nullopt, true),
            new ValueTile(l.stressTimeRemaining(), stressTimeRemaining(l, state.elapsed, state.duration), Icon::timer, {},
                std::nullopt, true),
            makeFanTile(l.cpuStressFanSpeed(), state.fanAvailable, state.fanSource, last ? last->fanRpm : std::nullopt, l),
        },
        state.samples.size());
    m_chart->setSamples(state.samples, l);
}

} // namespace brenvik
