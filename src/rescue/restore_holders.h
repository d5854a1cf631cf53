#pragma once

#include "base/app_container.h"
#include "rescue/display_handoff.h"
#include "rescue/restore_notifier.h"
#include "system/elevation.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace brenvik {

class PowerShellDaemon;

// Disposes the daemon, waiting for it at most `limit`: the caller goes on
// either way.
QCoro::Task<void> disposeWithin(PowerShellDaemon& daemon, std::chrono::milliseconds limit);

// The restore commands on the application's services: the package's files,
// the script runner, the sealing key of the pass phrase setting, the hand-off
// folder and launcher, the PowerShell process and the event loop.
RescueRestoreServices applicationRestoreServices(AppContainer& container);

inline const HolderDef<RescueRestoreNotifier> rescueRestoreHolder { "rescueRestore", [](AppContainer& container) {
    return std::make_unique<RescueRestoreNotifier>(
        applicationRestoreServices(container), isProcessElevated(), container.read(rescueHandoffResultHolder).value());
} };

} // namespace brenvik
