#pragma once

#include "history/replaced_parts_check.h"

#include <QColor>
#include <QString>

namespace brenvik {

class AppLocalizations;

// What a check is about, as its card's subtitle.
QString checkTitle(PartKind kind, const AppLocalizations& catalogue);
QString unjudgedReasonText(UnjudgedReason reason, const AppLocalizations& catalogue);
QString indicatorText(const ReplacementIndicator& indicator, const AppLocalizations& catalogue);
QString confidenceLabel(SignalConfidence confidence, const AppLocalizations& catalogue);

// "2016–2020", or the single year when both are one.
QString formatYearRange(const ProcessorGeneration& generation);

// The status a check's card shows.
enum class ReplacementCheckStatus { strongIndicator, possibleIndicator, cannotJudge, noIndicators };

ReplacementCheckStatus replacementCheckStatus(const ReplacementCheck& check);
QString replacementCheckStatusLabel(ReplacementCheckStatus status, const AppLocalizations& catalogue);
QColor replacementCheckStatusColor(ReplacementCheckStatus status);

} // namespace brenvik
