#pragma once

#include "hwtest/gpu_stress_result.h"
#include "hwtest/ui/stress_page_parts.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

class AppLocalizations;
class GpuLoadView;
class GpuStressChart;

// A utilisation with no fraction digits and "%"; "-%" without one.
QString gpuUtilizationText(std::optional<double> percent);

// The graphics run in progress: progress, the load view, utilisation,
// temperature and time left, the chart from the second sample on, and Stop.
class GpuStressLiveCard : public StressLiveCard {
    Q_OBJECT
public:
    GpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop);

    void showState(const GpuStressState& state, const AppLocalizations& l);
    // Null where OpenGL is missing: a note stands in its place.
    GpuLoadView* view() const { return m_view; }

private:
    GpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop, GpuLoadView* view, GpuStressChart* chart);

    GpuLoadView* m_view;
    GpuStressChart* m_chart;
};

} // namespace brenvik
