#include "hwtest/ui/cpu_stress_page.h"

#include "base/formatters.h"
#include "hwtest/stress_holders.h"
#include "hwtest/ui/stress_charts.h"
#include "scan/unit_formatters.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/value_tile.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

QString rpmText(std::optional<std::int64_t> rpm, const AppLocalizations& l)
{
    return rpm ? QString::number(*rpm) + l.cpuStressRpmUnit() : QStringLiteral("-");
}

QString clockText(std::optional<std::int64_t> mhz, const QString& none)
{
    return mhz ? formatClockMhz(static_cast<double>(*mhz)) : none;
}

// The fan tile's value and note, live or at the end.
ValueTile* makeFanTile(const QString& label, bool fanAvailable, std::optional<FanSource> source, std::optional<std::int64_t> rpm,
    const AppLocalizations& l)
{
    const QString note = fanAvailable && source == FanSource::dellSmm ? l.cpuStressFanFromDellBios() : QString();
    return new ValueTile(label, fanAvailable ? rpmText(rpm, l) : l.cpuStressFanNotSupported(), Icon::air, note, std::nullopt, true);
}

} // namespace

// The card of a run in progress: progress, the five readings, the
// temperature chart from the second sample on, and Stop.
class CpuStressLiveCard : public QFrame {
public:
    CpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop)
    {
        setSurface(this, Surface::card);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
        m_progress = new LabelledProgressBar(0.0);
        column->addWidget(m_progress);
        m_tiles = new QVBoxLayout;
        m_tiles->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_tiles);
        m_chart = new CpuTemperatureChart;
        m_chart->hide();
        column->addWidget(m_chart);
        QPushButton* stopButton = makeStressButton(l.stressStopButton(), Icon::stop, false);
        connect(stopButton, &QPushButton::clicked, this, std::move(stop));
        column->addWidget(stopButton, 0, Qt::AlignLeading);
    }

    void showState(const CpuStressState& state, const AppLocalizations& l)
    {
        m_progress->setProgress(stressProgress(state.elapsed, state.duration));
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
        delete m_shownTiles;
        m_shownTiles = makeStressTiles({
            new ValueTile(l.cpuStressCurrentTemperature(), current, Icon::thermostat, source,
                state.temperatureAvailable ? temperatureAccent(celsius) : std::nullopt, true),
            new ValueTile(l.cpuStressPeakTemperature(), peak ? formatTemperature(*peak, &l) : QStringLiteral("-"), Icon::thermostat,
                {}, std::nullopt, true),
            new ValueTile(l.cpuStressCurrentClock(), clockText(last ? last->clockMhz : std::nullopt, QStringLiteral("-")), Icon::speed,
                {}, std::nullopt, true),
            new ValueTile(l.stressTimeRemaining(), stressTimeRemaining(l, state.elapsed, state.duration), Icon::timer, {},
                std::nullopt, true),
            makeFanTile(l.cpuStressFanSpeed(), state.fanAvailable, state.fanSource, last ? last->fanRpm : std::nullopt, l),
        });
        m_tiles->addWidget(m_shownTiles);
        m_chart->setVisible(state.samples.size() >= 2);
        m_chart->setSamples(state.samples, l);
    }

private:
    LabelledProgressBar* m_progress;
    QVBoxLayout* m_tiles;
    QWidget* m_shownTiles = nullptr;
    CpuTemperatureChart* m_chart;
};

StressVerdictFace cpuVerdictFace(const CpuStressResult& result, const AppLocalizations& l)
{
    switch (result.verdict) {
    case ThermalVerdict::healthy:
        return { l.cpuStressVerdictHealthyTitle(), stressColor::green,
            clockDataUsable(result.samples) ? l.cpuStressVerdictHealthyText() : l.cpuStressVerdictHealthyNoClockText() };
    case ThermalVerdict::throttling:
        return { l.cpuStressVerdictThrottlingTitle(), stressColor::red,
            l.cpuStressVerdictThrottlingLead() + formatPercent(clockDropPercent(result.samples)) + l.cpuStressVerdictThrottlingTail() };
    case ThermalVerdict::overheating:
        return { l.stressVerdictOverheatingTitle(), stressColor::red, l.stressVerdictOverheatingText() };
    case ThermalVerdict::unknownTemperature:
        return { l.cpuStressVerdictUnknownTemperatureTitle(), stressColor::grey,
            result.fixedSensorThisRun ? l.cpuStressVerdictFixedSensorText() : l.cpuStressVerdictUnknownTemperatureText() };
    case ThermalVerdict::throttlingUnmeasured:
        return { l.cpuStressVerdictThrottlingUnmeasuredTitle(), stressColor::amber, l.cpuStressVerdictThrottlingUnmeasuredText() };
    }
    return {};
}

CpuStressPage::CpuStressPage(AppContainer& container, QWidget* parent)
    : StressPageFrame(container, &AppLocalizations::cpuStressPageTitle, HelpTopic::cpuStress, parent)
{
    WatchedNotifier<CpuStressNotifier>& holder = container.read(cpuStressHolder);
    m_watch = holder.watch();
    m_notifier = holder.current();
    connect(m_notifier, &Holder::changed, this, &CpuStressPage::stateChanged);
    // A stuck thermal zone found by a run makes the sensor check answer anew.
    connect(&container.read(fixedAcpiSensorFlag), &Holder::changed, this, &CpuStressPage::runSensorCheck);
    begin();
}

CpuStressPage::~CpuStressPage()
{
    m_notifier->cancel();
}

QCoro::Task<bool> CpuStressPage::checkSensor()
{
    return m_notifier->checkSensor();
}

StressIntroTexts CpuStressPage::introTexts() const
{
    return { &AppLocalizations::cpuStressIntroChecking, &AppLocalizations::cpuStressIntroWithSensor,
        &AppLocalizations::cpuStressIntroNoSensor };
}

QString CpuStressPage::consentText(const AppLocalizations& l) const
{
    return l.cpuStressConsent();
}

void CpuStressPage::startRun(std::chrono::microseconds duration)
{
    m_notifier->start(duration);
}

StressPageFrame::Phase CpuStressPage::phase() const
{
    const CpuStressState& state = m_notifier->state();
    if (state.running) {
        return Phase::live;
    }
    return state.result ? Phase::result : Phase::setup;
}

QWidget* CpuStressPage::makeLiveCard()
{
    m_live = new CpuStressLiveCard(localizationOf(this), [this] { m_notifier->stop(); });
    return m_live;
}

void CpuStressPage::showLiveState()
{
    if (m_live) {
        m_live->showState(m_notifier->state(), localizationOf(this));
    }
}

QWidget* CpuStressPage::makeResultCard()
{
    const AppLocalizations& l = localizationOf(this);
    const CpuStressResult& result = *m_notifier->state().result;
    QList<QWidget*> parts;
    if (result.stoppedEarly && result.reason) {
        parts << makeStopReasonBox(*result.reason);
    }
    parts << makeVerdictHeader(cpuVerdictFace(result, l));
    const QString source = result.temperatureSource ? temperatureSourceLabel(l, *result.temperatureSource) : QString();
    parts << makeStressTiles({
        new ValueTile(l.cpuStressPeakTemperature(),
            result.maxTemperature ? formatTemperature(*result.maxTemperature, &l) : l.unavailableValue(), Icon::thermostat, source,
            std::nullopt, true),
        new ValueTile(l.cpuStressPeakClock(), clockText(peakClock(result.samples), l.unavailableValue()), Icon::speed, {}, std::nullopt, true),
        new ValueTile(l.cpuStressLowestClock(), clockText(lowestClock(result.samples), l.unavailableValue()), Icon::speed, {}, std::nullopt, true),
        makeFanTile(l.cpuStressPeakFanSpeed(), result.fanAvailable, result.fanSource, peakFan(result.samples), l),
    });
    const bool anyTemperature = maxTemperature(result.samples).has_value();
    if (result.samples.size() >= 2 && anyTemperature) {
        auto* chart = new CpuTemperatureChart;
        chart->setSamples(result.samples, l);
        parts << chart;
    }
    QPushButton* newTest = makeStressButton(l.stressNewTestButton(), Icon::refresh, false);
    connect(newTest, &QPushButton::clicked, this, [this] { m_notifier->reset(); });
    return makeStressCard(parts, newTest);
}

} // namespace brenvik
