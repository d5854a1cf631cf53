#include "hwtest/ui/gpu_stress_page.h"

#include "base/app_theme.h"
#include "base/formatters.h"
#include "hwtest/ui/gpu_load_view.h"
#include "hwtest/ui/stress_charts.h"
#include "scan/quick_scan_notifier.h"
#include "scan/storage_info.h"
#include "ui_kit/ui/value_tile.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace brenvik {

namespace {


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

} // namespace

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
    : StressPage(container, gpuStressHolder, &AppLocalizations::gpuStressPageTitle, HelpTopic::gpuStress, parent)
    , m_back(new QVariantAnimation(this))
    , m_front(new QVariantAnimation(this))
{
    notifier().setIdentitySource([&container] { return scannedMachine(container); });
    for (const auto& [animation, period] : { std::pair { m_back, 4000 }, std::pair { m_front, 6000 } }) {
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(period);
        animation->setLoopCount(-1);
        connect(animation, &QVariantAnimation::valueChanged, this, &GpuStressPage::paintLoad);
    }
    connect(&notifier(), &Holder::changed, this, &GpuStressPage::onState);
    begin();
}

GpuStressPage::~GpuStressPage()
{
    m_back->stop();
    m_front->stop();
}

GpuLoadView* GpuStressPage::loadView() const
{
    return liveCard() != nullptr ? liveCard()->view() : nullptr;
}

bool GpuStressPage::animating() const
{
    return m_back->state() == QAbstractAnimation::Running && m_front->state() == QAbstractAnimation::Running;
}

void GpuStressPage::onState()
{
    stateChanged();
    // The load is drawn only while the run lasts.
    if (notifier().state().running) {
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
    return notifier().recheckSensor();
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

QWidget* GpuStressPage::makeResultCard()
{
    const AppLocalizations& l = localizationOf(this);
    const GpuStressResult& result = *notifier().state().result;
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
                                   peakUtilization ? gpuUtilizationText(peakUtilization) : l.unavailableValue(), Icon::dataUsage, {},
                                   std::nullopt, true),
        temperatureTile });
    if (result.samples.size() >= 2) {
        auto* chart = new GpuStressChart;
        chart->setSamples(result.samples, l);
        parts << makeGpuStressLegend(l) << chart;
    }
    QPushButton* newTest = makeStressButton(l.stressNewTestButton(), Icon::refresh, false);
    connect(newTest, &QPushButton::clicked, this, [this] { notifier().reset(); });
    return makeStressCard(parts, newTest);
}

} // namespace brenvik
