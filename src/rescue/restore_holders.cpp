#include "rescue/restore_holders.h"

#include "base/app_localizations.h"
#include "base/settings_access.h"
#include "rescue/display_inf.h"
#include "rescue/handoff_start.h"
#include "rescue/rescue_package.h"
#include "rescue/rescue_step_reply.h"
#include "rescue/restore_runs.h"
#include "rescue/sealed_file.h"
#include "system/completion.h"
#include "system/file_layer.h"
#include "system/powershell_daemon.h"
#include "system/system_query_service.h"

#include <QCoreApplication>

#include <memory>

namespace brenvik {

namespace {

constexpr auto kDisposeLimit = std::chrono::seconds(3);

// Opening and sealing with the key of the pass phrase in force now.
QCoro::Task<PackageSealing> packageSealing(SettingsAccess settings)
{
    auto key = std::make_shared<SealingKey>(co_await rescueSealingKey(settings));
    co_return PackageSealing {
        [key](const QByteArray& sealed) { return openSealedWithKey(*key, sealed); },
        [key](const QByteArray& plain) { return sealBytesWithKey(*key, plain); },
    };
}

std::optional<QString> errorTextOf(const Json& reply)
{
    return rescueErrorText(reply, currentAppLocalizations());
}

QCoro::Task<void> disposeThenComplete(PowerShellDaemon& daemon, std::shared_ptr<Completion<std::monostate>> done)
{
    co_await daemon.dispose();
    done->complete({});
}

QCoro::Task<WifiRestoreResult> restoreWifiWith(
    SystemQueryService* service, std::shared_ptr<FileLayer> files, SettingsAccess settings, QString folder, ProgressCallback onProgress)
{
    // Awaited first, then held in a named context: GCC 12 mishandles a braced
    // temporary in a co_await expression (passed to a coroutine, or holding
    // a co_await itself), which freed the sealing key too early or twice and
    // crashed the program during or at the end of the restore.
    PackageSealing sealing = co_await packageSealing(settings);
    RestoreContext context { service, std::move(files), std::move(sealing), errorTextOf, {} };
    co_return co_await runWifiRestore(std::move(context), std::move(folder), std::move(onProgress));
}

QCoro::Task<DriverRestoreOutcome> restoreDriversWith(
    SystemQueryService* service, std::shared_ptr<FileLayer> files, SettingsAccess settings, QString folder, ProgressCallback onProgress)
{
    PackageSealing sealing = co_await packageSealing(settings);
    RestoreContext context { service, std::move(files), std::move(sealing), errorTextOf, {} };
    co_return co_await runDriverRestore(std::move(context), std::move(folder), std::move(onProgress));
}

QCoro::Task<void> handOffWith(SystemQueryService* service, std::shared_ptr<FileLayer> files, SettingsAccess settings,
    HandoffDirectory* handoff, const DisplayDriverLauncher* launcher, QString folder)
{
    const QString handoffFolder = co_await handoff->folder();
    PackageSealing sealing = co_await packageSealing(settings);
    co_await startDisplayHandoff(
        handoffFolder, folder, *service, files, sealing, [launcher](const QString& script) { launcher->start(script); });
}

} // namespace

QCoro::Task<void> disposeWithin(PowerShellDaemon& daemon, std::chrono::milliseconds limit)
{
    auto done = std::make_shared<Completion<std::monostate>>();
    disposeThenComplete(daemon, done);
    try {
        co_await done->wait(limit);
    } catch (const WaitTimedOut&) {
        // The program ends anyway; the process is told to exit with it.
    }
}

RescueRestoreServices applicationRestoreServices(AppContainer& container)
{
    SystemQueryService* service = &container.read(systemQueryServiceHolder);
    PowerShellDaemon* daemon = &container.read(powerShellDaemonHolder);
    HandoffDirectory* handoff = &container.read(handoffDirectoryHolder);
    const DisplayDriverLauncher* launcher = &container.read(displayDriverLauncherHolder);
    const SettingsAccess settings = container.read(settingsAccessHolder).value();
    const std::shared_ptr<FileLayer> files = systemFileLayer();
    return RescueRestoreServices {
        [files](QString folder) { return readRescuePackage(files, std::move(folder)); },
        [service, files, settings](QString folder, ProgressCallback onProgress) {
            return restoreWifiWith(service, files, settings, std::move(folder), std::move(onProgress));
        },
        [service, files, settings](QString folder, ProgressCallback onProgress) {
            return restoreDriversWith(service, files, settings, std::move(folder), std::move(onProgress));
        },
        [service, files, settings, handoff, launcher](QString folder) {
            return handOffWith(service, files, settings, handoff, launcher, std::move(folder));
        },
        [daemon] { return disposeWithin(*daemon, kDisposeLimit); },
        // Through the event loop, so that start-up closes the window, waits for
        // history writes and disposes the container as on every exit.
        [](int code) { QCoreApplication::exit(code); },
    };
}

} // namespace brenvik
