#pragma once

#include "hwtest/gpu_stress_notifier.h"
#include "hwtest/ui/gpu_stress_live_card.h"
#include "hwtest/ui/stress_page.h"

class QVariantAnimation;

namespace brenvik {

class GpuLoadView;

StressVerdictFace gpuVerdictFace(GpuStressVerdict verdict, const AppLocalizations& l);

// The page at "/details/display/stress": it loads the graphics processor by
// drawing two animated layers while the run lasts, shows utilisation,
// temperature and the time left, and the verdict at the end. Leaving it
// cancels a run without a verdict.
class GpuStressPage : public StressPage<GpuStressNotifier, GpuStressLiveCard> {
public:
    explicit GpuStressPage(AppContainer& container, QWidget* parent = nullptr);
    ~GpuStressPage() override;

    // The load view while a run shows, else null (also where OpenGL is missing).
    GpuLoadView* loadView() const;
    bool animating() const;

protected:
    QCoro::Task<bool> checkSensor() override;
    StressIntroTexts introTexts() const override;
    QString consentText(const AppLocalizations& l) const override;
    QWidget* makeResultCard() override;

private:
    void onState();
    void paintLoad();

    QVariantAnimation* m_back;
    QVariantAnimation* m_front;
};

} // namespace brenvik
