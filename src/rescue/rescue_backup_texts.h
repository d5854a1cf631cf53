#pragma once

#include "base/app_localizations.h"
#include "rescue/rescue_backup_state.h"
#include "rescue/rescue_targets.h"

#include <QString>

#include <optional>
#include <vector>

// What the backup page shows, worked out from the backup state alone so that
// the cards only lay it out.
namespace brenvik {

// The path as the field keeps it: trimmed, every "/" made "\".
QString normaliseRescuePath(const QString& text);

// "E: · USB drive · Label · 14.3 GB free".
QString rescueTargetChipText(const RescueTarget& target, const AppLocalizations& l);
// The destination's drive ("D:") when it is a partition on the system's physical disk.
std::optional<QString> rescueSameDiskDrive(const QString& destination, const std::vector<RescueTarget>& targets);
// The drive the destination card picks by itself: the first removable one, as "E:\".
std::optional<QString> rescueAutomaticDestination(const std::vector<RescueTarget>& targets);

QString rescueStartLabel(const RescueBackupState& state, const AppLocalizations& l);
// Why the start button does nothing, or none when the run can start.
std::optional<QString> rescueStartProblem(const RescueBackupState& state, const AppLocalizations& l);

// From 0 to 1, or none for a moving bar.
std::optional<double> rescueProgressFraction(const RescueBackupState& state);
QString rescueProgressText(const RescueBackupState& state, const AppLocalizations& l);

QString rescueStepStatusText(const RescueStepRow& row, const AppLocalizations& l);

QString rescuePackageCompleteTitle(const RescueBackupResult& result, const AppLocalizations& l);

} // namespace brenvik
