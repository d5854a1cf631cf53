#pragma once

#include "base/json.h"
#include "programs/installed_program.h"
#include "programs/leftover_items.h"
#include "programs/leftover_safety.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace brenvik {

// What one uninstall did, with the sentence the user reads.
struct UninstallOutcome {
    bool success = false;
    bool launched = false;
    bool removed = false;
    bool stillRunning = false;
    bool cancelled = false;
    bool rebootRequired = false;
    QString message;

    bool operator==(const UninstallOutcome&) const = default;

    // Only a confirmed removal counts: an uninstaller that ended well while
    // the entry is still listed has not removed the program, and scanning
    // for its leftovers would offer its live folder for deletion.
    bool countsAsRemoved() const { return removed; }
    // A plain success, told by a passing notice rather than a dialog.
    bool isPlainSuccess() const { return success && !launched && !rebootRequired && !stillRunning; }
};

inline constexpr const char* kUninstallScript = "assets/scripts/actions/uninstall_app.ps1";

// How long the caller waits for the uninstall script, and how long after
// that PowerShell is left finishing it: an uninstaller stopped midway leaves
// the program half-removed, and the script gives up on its own after 10 minutes.
struct UninstallLimits {
    std::chrono::milliseconds silent = std::chrono::seconds(660);
    std::chrono::milliseconds other = std::chrono::seconds(60);
    std::chrono::milliseconds scriptLimit = std::chrono::minutes(10);
};

// Messages come from the process-wide current catalogue.
UninstallOutcome describeUninstallResult(const std::optional<QString>& error, const QString& errorId,
    std::optional<std::int64_t> exitCode, bool launched, bool removed, bool ok, bool stillRunning);
QString uninstallExitCodeText(std::int64_t exitCode);
QString uninstallErrorText(const std::optional<QString>& error, const QString& errorId);
// The script's reply read leniently; anything but an object is unexpected.
UninstallOutcome uninstallOutcomeFromReply(const Json& reply);
UninstallOutcome timedOutUninstallOutcome();

// The eight script parameters in order, each made one line.
ScriptParameters uninstallParameters(const InstalledProgram& program, bool silent);

// Removes the program by its kind. The time-out gives the still-running
// outcome; every other failure of the run is thrown.
QCoro::Task<UninstallOutcome> uninstallProgram(
    SystemQueryService& service, InstalledProgram program, bool silentRequested, UninstallLimits limits = {});

// None when a restore point was made, else the warning to show.
QCoro::Task<std::optional<QString>> restorePointWarning(SystemQueryService& service);

// The leftover scan of a program; `forced` adds its uninstall key to what
// may be found.
ScriptParameters leftoverScanParameters(const InstalledProgram& program, bool forced);
QCoro::Task<LeftoverScanResult> scanLeftoversForProgram(
    SystemQueryService& service, InstalledProgram program, bool forced = false, LeftoverSafetyContext context = {});

} // namespace brenvik
