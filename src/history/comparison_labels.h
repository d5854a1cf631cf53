#pragma once

#include "history/scan_comparison.h"

#include <QString>

namespace brenvik {

class AppLocalizations;

QString comparisonStatusLabel(ComparisonStatus status, const AppLocalizations& catalogue);
QString comparisonMetricLabel(ComparisonMetric metric, const AppLocalizations& catalogue);

} // namespace brenvik
