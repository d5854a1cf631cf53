#pragma once

#include "hwtest/cpu_stress_notifier.h"
#include "hwtest/ui/cpu_stress_live_card.h"
#include "hwtest/ui/stress_page.h"

namespace brenvik {

StressVerdictFace cpuVerdictFace(const CpuStressResult& result, const AppLocalizations& l);

// The page at "/details/cpu/stress": the processor ("thermal") stress test,
// built like the graphics one without a load view. It checks for a sensor
// again whenever the fixed-sensor flag changes, so after a stuck thermal
// zone the next run asks for the technician's promise to watch the machine.
class CpuStressPage : public StressPage<CpuStressNotifier, CpuStressLiveCard> {
public:
    explicit CpuStressPage(AppContainer& container, QWidget* parent = nullptr);

protected:
    QCoro::Task<bool> checkSensor() override;
    StressIntroTexts introTexts() const override;
    QString consentText(const AppLocalizations& l) const override;
    QWidget* makeResultCard() override;
};

} // namespace brenvik
