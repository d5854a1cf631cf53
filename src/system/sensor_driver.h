#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "base/json.h"
#include "system/cpu_temperature.h"
#include "system/dell_fan.h"
#include "system/elevation.h"
#include "system/pawnio_files.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// Which action the sensor-driver card is running.
enum class CpuTempDriverBusy {
    none,
    installing,
    removing,
};

// Whether the PawnIO driver is on the machine and whether this program put it there.
struct PawnIoStatus {
    bool installed = false;
    // Always false when not installed.
    bool installedByBrenvik = false;

    bool operator==(const PawnIoStatus&) const = default;
};

enum class PawnIoActionError {
    stillRunning,
    setupMissing,
    badSignature,
    notInstalledByBrenvik,
    badUninstaller,
    failed,
};

// The outcome of an install or a removal; the flags mean something only when ok.
struct PawnIoActionResult {
    bool ok = false;
    // Present only when not ok.
    std::optional<PawnIoActionError> error;
    bool alreadyInstalled = false;
    bool rebootRequired = false;

    static PawnIoActionResult failure(PawnIoActionError error);

    bool operator==(const PawnIoActionResult&) const = default;
};

// The status script's reply; anything but an object counts as an empty one.
PawnIoStatus readPawnIoStatus(const Json& reply);
// The install or removal script's reply, read the same way.
PawnIoActionResult readPawnIoActionResult(const Json& reply);

// Installs, removes and detects the driver through the shipped scripts.
class PawnIoActions {
public:
    PawnIoActions(SystemQueryService& service, QString setupPath);

    // Where the driver's setup program ships: "pawnio/PawnIO_setup.exe" beside
    // the executable.
    const QString& setupPath() const { return m_setupPath; }

    // Failures of the script run propagate.
    QCoro::Task<PawnIoStatus> status();
    QCoro::Task<PawnIoActionResult> install();
    QCoro::Task<PawnIoActionResult> uninstall();

private:
    QCoro::Task<PawnIoActionResult> runAction(QString assetPath, ScriptParameters parameters);

    SystemQueryService& m_service;
    QString m_setupPath;
};

// What the sensor-driver card shows.
struct SensorDriverState {
    bool cpuSupported = false;
    bool setupPresent = false;
    bool elevated = false;
    // None until a refresh has read it, and after a refresh that failed.
    std::optional<PawnIoStatus> status;
    SiliconTempStatus siliconStatus = SiliconTempStatus::ok;
    CpuTempDriverBusy busy = CpuTempDriverBusy::none;

    bool operator==(const SensorDriverState&) const = default;
};

// The state behind the sensor-driver card: it reads the driver's status and
// runs an install or a removal with the program's own driver connections
// closed around it.
class SensorDriverNotifier : public Holder {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<PawnIoActionResult>()>;

    // Starts a refresh at once when the processor has sensors worth reading.
    SensorDriverNotifier(CpuTempNative& cpuTemp, DellFanNative& dellFan, PawnIoActions& actions, bool elevated);
    // Starts from `state` as given and reads nothing (the gallery and tests).
    SensorDriverNotifier(CpuTempNative& cpuTemp, DellFanNative& dellFan, PawnIoActions& actions, SensorDriverState state);

    const SensorDriverState& state() const { return m_state; }
    PawnIoActions& actions() const { return m_actions; }

    // Reads the driver's status, then reads the processor once so that its
    // status says how the current driver answers.
    QCoro::Task<void> refresh();
    // Runs `action` (an install or a removal) showing `busy`; any failure of
    // it is the result failed. Refreshes before it returns.
    QCoro::Task<PawnIoActionResult> runAction(CpuTempDriverBusy busy, Action action);

private:
    void setState(SensorDriverState state);
    void resetConnections();

    CpuTempNative& m_cpuTemp;
    DellFanNative& m_dellFan;
    PawnIoActions& m_actions;
    SensorDriverState m_state;
};

inline const HolderDef<PawnIoActions> pawnIoActionsHolder { "pawnIoActions", [](AppContainer& container) {
    return std::make_unique<PawnIoActions>(
        container.read(systemQueryServiceHolder), pawnIoFilePath(QStringLiteral("PawnIO_setup.exe")));
} };

inline const HolderDef<SensorDriverNotifier> sensorDriverNotifierHolder { "sensorDriverNotifier",
    [](AppContainer& container) {
        return std::make_unique<SensorDriverNotifier>(cpuTempNativeOf(container), container.read(dellFanNativeHolder),
            container.read(pawnIoActionsHolder), isProcessElevated());
    } };

} // namespace brenvik
