#include "hwtest/ui/cpu_stress_page.h"

#include "base/formatters.h"
#include "hwtest/ui/stress_charts.h"
#include "ui_kit/ui/value_tile.h"

#include <QPushButton>

namespace brenvik {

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
    : StressPage(container, cpuStressHolder, &AppLocalizations::cpuStressPageTitle, HelpTopic::cpuStress, parent)
{
    connect(&notifier(), &Holder::changed, this, &CpuStressPage::stateChanged);
    // A stuck thermal zone found by a run makes the sensor check answer anew.
    connect(&container.read(fixedAcpiSensorFlag), &Holder::changed, this, &CpuStressPage::runSensorCheck);
    begin();
}

QCoro::Task<bool> CpuStressPage::checkSensor()
{
    return notifier().checkSensor();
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

QWidget* CpuStressPage::makeResultCard()
{
    const AppLocalizations& l = localizationOf(this);
    const CpuStressResult& result = *notifier().state().result;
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
        new ValueTile(l.cpuStressPeakClock(), cpuClockText(peakClock(result.samples), l.unavailableValue()), Icon::speed, {}, std::nullopt, true),
        new ValueTile(l.cpuStressLowestClock(), cpuClockText(lowestClock(result.samples), l.unavailableValue()), Icon::speed, {}, std::nullopt, true),
        makeFanTile(l.cpuStressPeakFanSpeed(), result.fanAvailable, result.fanSource, peakFan(result.samples), l),
    });
    const bool anyTemperature = maxTemperature(result.samples).has_value();
    if (result.samples.size() >= 2 && anyTemperature) {
        auto* chart = new CpuTemperatureChart;
        chart->setSamples(result.samples, l);
        parts << chart;
    }
    QPushButton* newTest = makeStressButton(l.stressNewTestButton(), Icon::refresh, false);
    connect(newTest, &QPushButton::clicked, this, [this] { notifier().reset(); });
    return makeStressCard(parts, newTest);
}

} // namespace brenvik
