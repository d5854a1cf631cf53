#include "history/comparison_labels.h"

#include "base/app_localizations.h"

namespace brenvik {

QString comparisonStatusLabel(ComparisonStatus status, const AppLocalizations& l)
{
    switch (status) {
    case ComparisonStatus::improved:
        return l.comparisonStatusImproved();
    case ComparisonStatus::degraded:
        return l.comparisonStatusDegraded();
    case ComparisonStatus::unchanged:
        return l.comparisonStatusUnchanged();
    case ComparisonStatus::attention:
        return l.comparisonStatusAttention();
    case ComparisonStatus::hardwareChanged:
        return l.comparisonStatusHardwareChanged();
    }
    return {};
}

QString comparisonMetricLabel(ComparisonMetric metric, const AppLocalizations& l)
{
    switch (metric) {
    case ComparisonMetric::overallScore:
        return l.comparisonMetricOverallScore();
    case ComparisonMetric::batteryHealth:
        return l.comparisonMetricBatteryHealth();
    case ComparisonMetric::batteryCycles:
        return l.comparisonMetricBatteryCycles();
    case ComparisonMetric::weakestDisk:
        return l.comparisonMetricWeakestDisk();
    case ComparisonMetric::ssdWear:
        return l.comparisonMetricSsdWear();
    case ComparisonMetric::ramSize:
        return l.comparisonMetricRamSize();
    case ComparisonMetric::dualChannel:
        return l.comparisonMetricDualChannel();
    case ComparisonMetric::cpu:
        return l.comparisonMetricCpu();
    case ComparisonMetric::gpuStress:
        return l.comparisonMetricGpuStress();
    }
    return {};
}

} // namespace brenvik
