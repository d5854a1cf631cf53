#include "hwtest/ui/gpu_stress_page.h"

#include "base/app_theme.h"
#include "base/formatters.h"
#include "hwtest/stress_holders.h"
#include "hwtest/ui/gpu_load_view.h"
#include "hwtest/ui/stress_charts.h"
#include "scan/quick_scan_notifier.h"
#include "scan/storage_info.h"
#include "ui_kit/ui/labelled_progress_bar.h"
#include "ui_kit/ui/value_tile.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace brenvik {

namespace {

constexpr int kLoadHeight = 400;

QString utilizationText(std::optional<double> percent)
{
    return percent ? formatFixed(*percent, 0) + QLatin1Char('%') : QStringLiteral("-%");
}

// The identity of the machine whose snapshot the quick scan holds.
std::optional<StressMachineIdentity> scannedMachine(AppContainer& container)
{
    const std::optional<DeviceSnapshot>* held = container.read(quickScanHolder).state().valueOrNull();
    if (held == nullptr || !held->has_value()) {
        return std::nullopt;
    }
    const DeviceSnapshot& snapshot = **held;
    const std::vector<PhysicalDisk> disks = internalDisks(snapshot.storage);
    return StressMachineIdentity { snapshot.system.biosSerial, snapshot.system.boardSerial,
        disks.empty() ? std::nullopt : std::optional<QString>(disks.front().serialNumber), snapshot.cpu.processorId };
}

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

// The card of a run in progress: progress, the load, the three readings,
// the chart from the second sample on, and Stop.
class GpuStressLiveCard : public QFrame {
public:
    GpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop)
    {
        setSurface(this, Surface::card);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
        m_progress = new LabelledProgressBar(0.0);
        column->addWidget(m_progress);
        if (canDrawGpuLoad()) {
            m_view = new GpuLoadView;
            m_view->setFixedHeight(kLoadHeight);
            m_view->setCornerColor(currentAppTheme().surface);
            column->addWidget(m_view);
        } else {
            column->addWidget(makeLoadUnavailable(l));
        }
        m_tiles = new QVBoxLayout;
        m_tiles->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_tiles);
        m_chart = new GpuStressChart;
        m_chart->hide();
        column->addWidget(m_chart);
        QPushButton* stopButton = makeStressButton(l.stressStopButton(), Icon::stop, false);
        connect(stopButton, &QPushButton::clicked, this, std::move(stop));
        column->addWidget(stopButton, 0, Qt::AlignLeading);
    }

    GpuLoadView* view() const { return m_view; }

    void showState(const GpuStressState& state, const AppLocalizations& l)
    {
        m_progress->setProgress(stressProgress(state.elapsed, state.duration));
        const GpuStressSample* last = state.samples.empty() ? nullptr : &state.samples.back();

        const QString utilization = !state.countersAvailable ? l.unavailableValue()
                                                              : utilizationText(last ? last->utilization : std::nullopt);
        const std::optional<double> celsius = last ? (last->gpuTemperature ? last->gpuTemperature : last->cpuTemperature) : std::nullopt;
        QString source;
        if (last && !state.gpuTemperatureSeen && !last->gpuTemperature && last->cpuTemperatureSource) {
            source = temperatureSourceLabel(l, *last->cpuTemperatureSource);
        }
        delete m_shownTiles;
        m_shownTiles = makeStressTiles({
            new ValueTile(l.gpuStressUtilization(), utilization, Icon::dataUsage, {}, std::nullopt, true),
            new ValueTile(state.gpuTemperatureSeen ? l.gpuStressGpuTemperature() : l.gpuStressSystemTemperature(),
                celsius ? formatTemperature(*celsius, &l) : l.unavailableValue(), Icon::thermostat, source,
                temperatureAccent(celsius), true),
            new ValueTile(l.stressTimeRemaining(), stressTimeRemaining(l, state.elapsed, state.duration), Icon::timer, {},
                std::nullopt, true),
        });
        m_tiles->addWidget(m_shownTiles);
        m_chart->setVisible(state.samples.size() >= 2);
        m_chart->setSamples(state.samples, l);
    }

private:
    LabelledProgressBar* m_progress;
    GpuLoadView* m_view = nullptr;
    QVBoxLayout* m_tiles;
    QWidget* m_shownTiles = nullptr;
    GpuStressChart* m_chart;
};

StressVerdictFace gpuVerdictFace(GpuStressVerdict verdict, const AppLocalizations& l)
{
    switch (verdict) {
    case GpuStressVerdict::healthy:
        return { l.gpuStressVerdictHealthyTitle(), stressColor::green, l.gpuStressVerdictHealthyText() };
    case GpuStressVerdict::unstable:
        return { l.gpuStressVerdictUnstableTitle(), stressColor::red, l.gpuStressVerdictUnstableText() };
    case GpuStressVerdict::overheating:
        return { l.stressVerdictOverheatingTitle(), stressColor::red, l.stressVerdictOverheatingText() };
    case GpuStressVerdict::unknownMetrics:
        return { l.gpuStressVerdictUnknownMetricsTitle(), stressColor::grey, l.gpuStressVerdictUnknownMetricsText() };
    case GpuStressVerdict::lowUtilization:
        return { l.gpuStressVerdictLowUtilizationTitle(), stressColor::amber, l.gpuStressVerdictLowUtilizationText() };
    }
    return {};
}

GpuStressPage::GpuStressPage(AppContainer& container, QWidget* parent)
    : StressPageFrame(container, &AppLocalizations::gpuStressPageTitle, HelpTopic::gpuStress, parent)
    , m_back(new QVariantAnimation(this))
    , m_front(new QVariantAnimation(this))
{
    WatchedNotifier<GpuStressNotifier>& holder = container.read(gpuStressHolder);
    m_watch = holder.watch();
    m_notifier = holder.current();
    m_notifier->setIdentitySource([&container] { return scannedMachine(container); });
    for (const auto& [animation, period] : { std::pair { m_back, 4000 }, std::pair { m_front, 6000 } }) {
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(period);
        animation->setLoopCount(-1);
        connect(animation, &QVariantAnimation::valueChanged, this, &GpuStressPage::paintLoad);
    }
    connect(m_notifier, &Holder::changed, this, &GpuStressPage::onState);
    begin();
}

GpuStressPage::~GpuStressPage()
{
    m_back->stop();
    m_front->stop();
    m_notifier->cancel();
}

GpuLoadView* GpuStressPage::loadView() const
{
    return m_live ? m_live->view() : nullptr;
}

bool GpuStressPage::animating() const
{
    return m_back->state() == QAbstractAnimation::Running && m_front->state() == QAbstractAnimation::Running;
}

void GpuStressPage::onState()
{
    stateChanged();
    // The load is drawn only while the run lasts.
    if (m_notifier->state().running) {
        if (!animating()) {
            m_back->start();
            m_front->start();
        }
    } else {
        m_back->stop();
        m_front->stop();
    }
}

void GpuStressPage::paintLoad()
{
    if (GpuLoadView* view = loadView()) {
        view->setFrame(gpuLoadFrame(QSizeF(view->size()), m_back->currentValue().toDouble(), m_front->currentValue().toDouble()));
    }
}

QCoro::Task<bool> GpuStressPage::checkSensor()
{
    return m_notifier->recheckSensor();
}

StressIntroTexts GpuStressPage::introTexts() const
{
    return { &AppLocalizations::gpuStressIntroChecking, &AppLocalizations::gpuStressIntroWithSensor,
        &AppLocalizations::gpuStressIntroNoSensor };
}

QString GpuStressPage::consentText(const AppLocalizations& l) const
{
    return l.gpuStressConsent();
}

void GpuStressPage::startRun(std::chrono::microseconds duration)
{
    m_notifier->start(duration);
}

StressPageFrame::Phase GpuStressPage::phase() const
{
    const GpuStressState& state = m_notifier->state();
    if (state.running) {
        return Phase::live;
    }
    return state.result ? Phase::result : Phase::setup;
}

QWidget* GpuStressPage::makeLiveCard()
{
    m_live = new GpuStressLiveCard(localizationOf(this), [this] { m_notifier->stop(); });
    return m_live;
}

void GpuStressPage::showLiveState()
{
    if (m_live) {
        m_live->showState(m_notifier->state(), localizationOf(this));
    }
}

QWidget* GpuStressPage::makeResultCard()
{
    const AppLocalizations& l = localizationOf(this);
    const GpuStressResult& result = *m_notifier->state().result;
    QList<QWidget*> parts;
    if (result.stoppedEarly && result.reason) {
        parts << makeStopReasonBox(*result.reason);
    }
    parts << makeVerdictHeader(gpuVerdictFace(result.verdict, l));

    const std::optional<double> peakUtilization = result.peakUtilization();
    QWidget* temperatureTile = nullptr;
    if (const std::optional<double> gpu = result.peakGpuTemperature()) {
        temperatureTile = new ValueTile(l.gpuStressPeakGpuTemperature(), formatTemperature(*gpu, &l), Icon::thermostat, {},
            std::nullopt, true);
    } else {
        const std::optional<double> cpu = result.peakCpuTemperature();
        const std::optional<CpuTempSource> source = result.firstCpuTemperatureSource();
        temperatureTile = new ValueTile(l.gpuStressPeakSystemTemperature(), cpu ? formatTemperature(*cpu, &l) : l.unavailableValue(),
            Icon::thermostat, source ? temperatureSourceLabel(l, *source) : QString(), std::nullopt, true);
    }
    parts << makeStressTiles({ new ValueTile(l.gpuStressPeakUtilization(),
                                   peakUtilization ? utilizationText(peakUtilization) : l.unavailableValue(), Icon::dataUsage, {},
                                   std::nullopt, true),
        temperatureTile });
    if (result.samples.size() >= 2) {
        auto* chart = new GpuStressChart;
        chart->setSamples(result.samples, l);
        parts << makeGpuStressLegend(l) << chart;
    }
    QPushButton* newTest = makeStressButton(l.stressNewTestButton(), Icon::refresh, false);
    connect(newTest, &QPushButton::clicked, this, [this] { m_notifier->reset(); });
    return makeStressCard(parts, newTest);
}

} // namespace brenvik
