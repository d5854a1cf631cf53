#pragma once

#include "base/json.h"
#include "rescue/driver_infs.h"
#include "rescue/restore_messages.h"
#include "rescue/restore_progress.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class FileLayer;
class SystemQueryService;

inline constexpr char kWifiRestoreScript[] = "assets/scripts/actions/rescue_restore_wifi.ps1";
inline constexpr char kDriverRestoreScript[] = "assets/scripts/actions/rescue_restore_drivers.ps1";

// The message of a rescue script's error code; none when the reply has none.
using RescueErrorText = std::function<std::optional<QString>(const Json& reply)>;
using ProgressCallback = std::function<void(RestoreProgress)>;

// How long the program waits for each script. The Wi-Fi script stops adding
// profiles after 75 s, so that is how long it may still take after the wait
// ended; a driver install has no bound of its own.
struct RestoreLimits {
    std::chrono::milliseconds wifi = std::chrono::seconds(90);
    std::chrono::milliseconds wifiGrace = std::chrono::seconds(75);
    std::chrono::milliseconds drivers = std::chrono::seconds(900);
    std::chrono::milliseconds driversGrace = std::chrono::minutes(15);
};

// What to work on: the script runner, the package's files and its sealing.
struct RestoreContext {
    SystemQueryService* service = nullptr;
    std::shared_ptr<FileLayer> files;
    PackageSealing sealing;
    RescueErrorText errorText;
    RestoreLimits limits;
};

WifiRestoreResult parseWifiRestoreReply(const Json& reply, const RescueErrorText& errorText);
DriverRestoreOutcome parseDriverRestoreReply(const Json& reply, int displayRemaining, const RescueErrorText& errorText);

// Adds the package's Wi-Fi profiles. Sealed profiles are opened into a fresh
// "bvwf" folder of the temporary folder (with the plain ones that have no
// sealed twin), which the script then reads and which is removed whatever
// happens. A profile that does not open fails the run before the script.
QCoro::Task<WifiRestoreResult> runWifiRestore(RestoreContext context, QString packageFolder, ProgressCallback onProgress);

// Installs the package's drivers except the graphics drivers, which stay
// sealed for the final step (counted in `displayRemaining`). Without any
// other driver the script is not run at all. The plain copies made for the
// script are deleted afterwards, also when it failed.
QCoro::Task<DriverRestoreOutcome> runDriverRestore(RestoreContext context, QString packageFolder, ProgressCallback onProgress);

} // namespace brenvik
