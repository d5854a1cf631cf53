#include "rescue/rescue_backup_state.h"

#include "system/enum_names.h"

#include <algorithm>

namespace brenvik {

QString toString(StepStatus status)
{
    return enumValueName(kStepStatusNames, status);
}

QString toString(RescuePhase phase)
{
    return enumValueName(kRescuePhaseNames, phase);
}

RescueStepSelection allRescueSteps()
{
    return RescueStepSelection(kAllRescueSteps.begin(), kAllRescueSteps.end());
}

std::int64_t RescueEstimate::bytesOf(RescueStepId step) const
{
    switch (step) {
    case RescueStepId::wifi:
        return wifiBytes;
    case RescueStepId::drivers:
        return driversBytes;
    case RescueStepId::browsers:
        return browsersBytes;
    case RescueStepId::apps:
        return appsBytes;
    case RescueStepId::docs:
        return docsBytes;
    }
    return 0;
}

std::vector<RescueStepId> rescueOrderedSteps(const RescueStepSelection& selection)
{
    std::vector<RescueStepId> steps;
    for (const RescueStepId step : kAllRescueSteps) {
        if (step == RescueStepId::docs || selection.contains(step)) {
            steps.push_back(step);
        }
    }
    return steps;
}

std::vector<RescueStepRow> initialStepRows(const RescueStepSelection& selection)
{
    const std::vector<RescueStepId> running = rescueOrderedSteps(selection);
    std::vector<RescueStepRow> rows;
    for (const RescueStepId step : kAllRescueSteps) {
        const bool runs = std::find(running.begin(), running.end(), step) != running.end();
        rows.push_back(RescueStepRow {
            .step = step,
            .status = runs ? StepStatus::pending : StepStatus::skipped,
            .message = std::nullopt,
            .notSelected = !runs,
            .warning = std::nullopt });
    }
    return rows;
}

std::vector<RescueStepRow> setStepRow(std::vector<RescueStepRow> rows, RescueStepId step, StepStatus status,
    std::optional<QString> message, std::optional<QString> warning)
{
    for (RescueStepRow& row : rows) {
        if (row.step != step) {
            continue;
        }
        row.status = status;
        if (message) {
            row.message = std::move(message);
        }
        if (warning) {
            row.warning = std::move(warning);
        }
    }
    return rows;
}

} // namespace brenvik
