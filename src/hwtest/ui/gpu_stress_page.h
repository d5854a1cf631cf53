#pragma once

#include "data/history_holders.h"
#include "hwtest/gpu_stress_notifier.h"
#include "hwtest/ui/stress_page_frame.h"

#include <QPointer>

class QVariantAnimation;

namespace brenvik {

class GpuLoadView;
class GpuStressLiveCard;

StressVerdictFace gpuVerdictFace(GpuStressVerdict verdict, const AppLocalizations& l);

// The page at "/details/display/stress": it loads the graphics processor by
// drawing two animated layers while the run lasts, shows utilisation,
// temperature and the time left, and the verdict at the end. Leaving it
// cancels a run without a verdict.
class GpuStressPage : public StressPageFrame {
    Q_OBJECT
public:
    explicit GpuStressPage(AppContainer& container, QWidget* parent = nullptr);
    ~GpuStressPage() override;

    GpuStressNotifier& notifier() const { return *m_notifier; }
    // The load view while a run shows, else null (also where OpenGL is missing).
    GpuLoadView* loadView() const;
    bool animating() const;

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
    void onState();
    void paintLoad();

    HolderWatch m_watch;
    GpuStressNotifier* m_notifier;
    QVariantAnimation* m_back;
    QVariantAnimation* m_front;
    QPointer<GpuStressLiveCard> m_live;
};

} // namespace brenvik
