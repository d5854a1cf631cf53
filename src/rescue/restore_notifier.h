#pragma once

#include "base/holder.h"
#include "rescue/display_handoff.h"
#include "rescue/rescue_package.h"
#include "rescue/restore_messages.h"
#include "rescue/restore_progress.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// The restore action that is running.
enum class RestoreAction { none, wifi, drivers, display };
QString toString(RestoreAction action);

struct RescueRestoreState {
    QString packagePath;
    std::optional<RescuePackageInfo> package;
    // Why the last package read failed.
    std::optional<QString> error;
    // A package read is in progress.
    bool busy = false;
    RestoreAction action = RestoreAction::none;
    std::optional<RestoreMessage> wifiResult;
    std::optional<RestoreMessage> driversResult;
    bool isElevated = false;
    std::optional<RestoreProgress> progress;
    // Graphics-driver INF files the last driver restore kept back for the final step.
    int displayDriversRemaining = 0;
    std::optional<DisplayDriverRestoreResult> displayResult;

    bool operator==(const RescueRestoreState&) const = default;
};

// What the restore commands do outside the holder.
struct RescueRestoreServices {
    std::function<QCoro::Task<RescuePackageInfo>(QString folder)> readPackage;
    std::function<QCoro::Task<WifiRestoreResult>(QString folder, std::function<void(RestoreProgress)>)> restoreWifi;
    std::function<QCoro::Task<DriverRestoreOutcome>(QString folder, std::function<void(RestoreProgress)>)> restoreDrivers;
    // Prepares and starts the detached graphics-driver installation.
    std::function<QCoro::Task<void>(QString folder)> startDisplayHandoff;
    // Ends the program's own PowerShell, waiting a bounded time.
    std::function<QCoro::Task<void>()> disposePowerShell;
    // Ends the program through its event loop, so that everything closes as on any exit.
    std::function<void(int code)> exitProgram;
};

// The state of the restore page and its commands; one restore action at a
// time. Starting after a graphics-driver hand-off (`handoff`), it shows that
// outcome and reads the package the hand-off named again.
class RescueRestoreNotifier : public Holder {
public:
    RescueRestoreNotifier(RescueRestoreServices services, bool elevated, std::optional<DisplayDriverRestoreResult> handoff);
    ~RescueRestoreNotifier() override;

    const RescueRestoreState& state() const { return m_state; }

    // Ignored while an action runs.
    QCoro::Task<void> choosePackage(QString path);
    QCoro::Task<void> loadPackage(QString path);
    QCoro::Task<void> restoreWifi();
    QCoro::Task<void> restoreDrivers();
    // Hands the graphics drivers over and, once that started, ends the program.
    QCoro::Task<void> startDisplayRestore();

protected:
    void setState(RescueRestoreState state);

private:
    std::function<void(RestoreProgress)> progressFor(RestoreAction action);
    // Marks `action` running without progress, with `clear` applied; returns that state.
    RescueRestoreState begin(RestoreAction action, const std::function<void(RescueRestoreState&)>& clear);
    // Ends the running action (no action, no progress), with `apply` applied.
    void finish(const std::function<void(RescueRestoreState&)>& apply);

    RescueRestoreServices m_services;
    RescueRestoreState m_state;
    // Cleared when the holder goes, so that commands still running stop touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_readGeneration = 0;
};

} // namespace brenvik
