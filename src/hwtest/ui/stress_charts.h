#pragma once

#include "hwtest/cpu_stress_result.h"
#include "hwtest/gpu_stress_result.h"
#include "ui_kit/ui/line_chart.h"

#include <vector>

namespace brenvik {

class AppLocalizations;

// The graphics run over time: utilisation in blue and the temperature (the
// graphics processor's, else the processor's) in amber, 200 high.
class GpuStressChart : public LineChart {
    Q_OBJECT
public:
    explicit GpuStressChart(QWidget* parent = nullptr);
    void setSamples(const std::vector<GpuStressSample>& samples, const AppLocalizations& l);
};

// The blue dot of utilisation and the amber one of temperature.
QWidget* makeGpuStressLegend(const AppLocalizations& l);

// The processor's temperature over time in red, 200 high.
class CpuTemperatureChart : public LineChart {
    Q_OBJECT
public:
    explicit CpuTemperatureChart(QWidget* parent = nullptr);
    void setSamples(const std::vector<CpuStressSample>& samples, const AppLocalizations& l);
};

// The x label step of a run's chart: every 5 s up to 30 s, 10 s up to 120 s, then 30 s.
double stressChartTimeStep(double lastSecond);

} // namespace brenvik
