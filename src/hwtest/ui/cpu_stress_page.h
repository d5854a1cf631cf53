#pragma once

#include "data/history_holders.h"
#include "hwtest/cpu_stress_notifier.h"
#include "hwtest/ui/stress_page_frame.h"

#include <QPointer>

namespace brenvik {

class CpuStressLiveCard;

StressVerdictFace cpuVerdictFace(const CpuStressResult& result, const AppLocalizations& l);

// The page at "/details/cpu/stress": the processor ("thermal") stress test,
// built like the graphics one without a load view. It checks for a sensor
// again whenever the fixed-sensor flag changes, so after a stuck thermal
// zone the next run asks for the technician's promise to watch the machine.
class CpuStressPage : public StressPageFrame {
    Q_OBJECT
public:
    explicit CpuStressPage(AppContainer& container, QWidget* parent = nullptr);
    ~CpuStressPage() override;

    CpuStressNotifier& notifier() const { return *m_notifier; }

protected:
    QCoro::Task<bool> checkSensor() override;
    StressIntroTexts introTexts() const override;
    QString consentText(const AppLocalizations& l) const override;
    void startRun(std::chrono::microseconds duration) override;
    Phase phase() const override;
    QWidget* makeLiveCard() override;
    void showLiveState() override;
    QWidget* makeResultCard() override;

private:
    HolderWatch m_watch;
    CpuStressNotifier* m_notifier;
    QPointer<CpuStressLiveCard> m_live;
};

} // namespace brenvik
