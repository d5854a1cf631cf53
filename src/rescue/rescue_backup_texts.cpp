#include "rescue/rescue_backup_texts.h"

#include "base/formatters.h"

#include <algorithm>

namespace brenvik {

namespace {
constexpr std::int64_t kMinimumStepWeight = 64LL * 1024 * 1024;
} // namespace

QString normaliseRescuePath(const QString& text)
{
    QString path = text.trimmed();
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

QString rescueTargetChipText(const RescueTarget& target, const AppLocalizations& l)
{
    QString text = target.driveLetter + QStringLiteral(" · ") + (target.removable ? l.rescueTargetUsb() : l.rescueTargetLocal());
    if (!target.label.isEmpty()) {
        text += QStringLiteral(" · ") + target.label;
    }
    return text + QLatin1Char(' ') + l.rescueTargetFree().arg(formatByteSize(target.freeBytes));
}

std::optional<QString> rescueSameDiskDrive(const QString& destination, const std::vector<RescueTarget>& targets)
{
    const QString upper = destination.trimmed().toUpper();
    if (upper.size() < 2) {
        return std::nullopt;
    }
    const QString drive = upper.left(2);
    const bool shared = std::any_of(targets.begin(), targets.end(),
        [&drive](const RescueTarget& target) { return target.sameDiskAsSystem && target.driveLetter.toUpper() == drive; });
    return shared ? std::optional(drive) : std::nullopt;
}

std::optional<QString> rescueAutomaticDestination(const std::vector<RescueTarget>& targets)
{
    const auto removable = std::find_if(targets.begin(), targets.end(), [](const RescueTarget& target) { return target.removable; });
    return removable == targets.end() ? std::nullopt : std::optional(removable->driveLetter + QLatin1Char('\\'));
}

QString rescueStartLabel(const RescueBackupState& state, const AppLocalizations& l)
{
    switch (state.phase) {
    case RescuePhase::running:
        return l.rescueSaving();
    case RescuePhase::done:
        return l.rescueDoneStartOver();
    case RescuePhase::idle:
        break;
    }
    const std::size_t steps = rescueOrderedSteps(state.selected).size();
    return steps == kAllRescueSteps.size() ? l.rescueStartFull().arg(steps) : l.rescueStartSelected().arg(steps);
}

std::optional<QString> rescueStartProblem(const RescueBackupState& state, const AppLocalizations& l)
{
    if (state.destination.trimmed().isEmpty()) {
        return l.rescueNeedDestination();
    }
    if (rescueOrderedSteps(state.selected).size() < 2) {
        return l.rescueNeedSteps();
    }
    return std::nullopt;
}

std::optional<double> rescueProgressFraction(const RescueBackupState& state)
{
    std::vector<const RescueStepRow*> rows;
    for (const RescueStepRow& row : state.steps) {
        if (!row.notSelected) {
            rows.push_back(&row);
        }
    }
    if (rows.empty()) {
        return std::nullopt;
    }
    if (state.phase == RescuePhase::done) {
        return state.result ? std::optional(1.0) : std::nullopt;
    }
    if (std::all_of(rows.begin(), rows.end(), [](const RescueStepRow* row) { return row->status == StepStatus::pending; })) {
        return std::nullopt;
    }
    double weights = 0;
    double reached = 0;
    for (const RescueStepRow* row : rows) {
        const double weight
            = state.estimate ? static_cast<double>(std::max(state.estimate->bytesOf(row->step), kMinimumStepWeight)) : 1.0;
        weights += weight;
        switch (row->status) {
        case StepStatus::pending:
            break;
        case StepStatus::running:
            if (row->step == RescueStepId::drivers && state.driversBytesWritten && state.estimate
                && state.estimate->driversBytes >= 1) {
                const double share = static_cast<double>(*state.driversBytesWritten) / static_cast<double>(state.estimate->driversBytes);
                reached += weight * std::min(share, 0.99);
            }
            break;
        case StepStatus::done:
        case StepStatus::failed:
        case StepStatus::skipped:
            reached += weight;
            break;
        }
    }
    return reached / weights;
}

QString rescueProgressText(const RescueBackupState& state, const AppLocalizations& l)
{
    if (state.phase == RescuePhase::done) {
        return l.rescueProgressDone();
    }
    const auto running = std::find_if(
        state.steps.begin(), state.steps.end(), [](const RescueStepRow& row) { return row.status == StepStatus::running; });
    if (running == state.steps.end()) {
        return l.rescueProgressPreparing();
    }
    QString text = rescueStepLabel(running->step, l);
    if (running->step == RescueStepId::drivers && state.driversBytesWritten) {
        const QString written = formatByteSize(*state.driversBytesWritten);
        text += QStringLiteral(" · ")
            + (state.estimate && state.estimate->driversBytes >= 1
                    ? l.rescueBytesOf().arg(written, formatByteSize(state.estimate->driversBytes))
                    : written);
    }
    return text;
}

QString rescueStepStatusText(const RescueStepRow& row, const AppLocalizations& l)
{
    switch (row.status) {
    case StepStatus::pending:
        return l.rescueStatusWaiting();
    case StepStatus::running:
        return l.rescueStatusRunning();
    case StepStatus::done:
        return row.message.value_or(l.rescueStatusDone());
    case StepStatus::failed:
        return row.message.value_or(l.rescueStatusFailed());
    case StepStatus::skipped:
        return row.notSelected ? l.rescueStatusNotSelected() : row.message.value_or(l.rescueStatusSkipped());
    }
    return {};
}

QString rescuePackageCompleteTitle(const RescueBackupResult& result, const AppLocalizations& l)
{
    return l.rescuePackageComplete().arg(l.fileCountMessage(result.files), formatByteSize(result.bytes));
}

} // namespace brenvik
