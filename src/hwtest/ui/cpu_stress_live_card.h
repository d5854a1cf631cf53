#pragma once

#include "hwtest/cpu_stress_result.h"
#include "hwtest/ui/stress_page_parts.h"

#include <QFrame>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace brenvik {

class AppLocalizations;
class CpuTemperatureChart;
class ValueTile;

// A clock in MHz as the screens show it; `none` without one.
QString cpuClockText(std::optional<std::int64_t> mhz, const QString& none);
// The fan tile, live or at the end: the speed in RPM (or "Not supported on
// this machine"), and the note when the speed came from the Dell firmware.
ValueTile* makeFanTile(const QString& label, bool fanAvailable, std::optional<FanSource> source, std::optional<std::int64_t> rpm,
    const AppLocalizations& l);

// The processor run in progress: progress, temperature, peak, clock, time
// left and fan, the temperature chart from the second sample on, and Stop.
class CpuStressLiveCard : public StressLiveCard {
    Q_OBJECT
public:
    CpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop);

    void showState(const CpuStressState& state, const AppLocalizations& l);

private:
    CpuStressLiveCard(const AppLocalizations& l, std::function<void()> stop, CpuTemperatureChart* chart);

    CpuTemperatureChart* m_chart;
};

} // namespace brenvik
