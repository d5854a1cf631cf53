#pragma once

#include "base/app_container.h"
#include "system/system_tools.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace brenvik {

class DaemonCore;

struct PowerShellDaemonLimits {
    // How long a start waits for the first answer of the process.
    std::chrono::milliseconds readiness = std::chrono::seconds(45);
    // A command that timed out after it was sent and is still unanswered this
    // much later (its own time-out, at most this) is taken as hung: the process
    // is stopped, so that later commands get a fresh one.
    std::chrono::milliseconds maxHangGrace = std::chrono::seconds(60);
};

// A command meant to go on after its caller stopped waiting: a restore point
// ("it may still finish in the background"), an uninstall, a driver export or
// restore, a USB action. Its caller's wait still ends at its time-out (the
// slot stays held until its late reply, as for every command), but the
// process is not taken as hung at the usual grace.
struct LongCommand {
    // How long after its time-out the command may stay unanswered before the
    // process is stopped: the script's own limit (an uninstall's 10 minutes;
    // a restore point, which has none, 20 minutes beyond its 240 s). None: the
    // process is never stopped for it (the USB actions, which rely on the
    // process finishing them before a probe queued behind them answers).
    std::optional<std::chrono::milliseconds> grace;
};

// The one long-lived PowerShell process of the program. Commands run one at a
// time in the order callers asked; each is framed on standard input and its
// reply cut out of standard output by its markers. Started on the first run,
// restarted by the run after the process ended or was disposed.
//
// Every command throws ProbeTimeoutException, DaemonNotRunningException,
// ScriptStagingException or PowerShellException (see probe_errors.h); a
// process that cannot be started at all throws ProcessStartError.
class PowerShellDaemon {
public:
    using Limits = PowerShellDaemonLimits;

    explicit PowerShellDaemon(PowerShellHost host = defaultPowerShellHost(), Limits limits = Limits());
    // Disposes the process, waiting for it at most 2 s.
    ~PowerShellDaemon();
    PowerShellDaemon(const PowerShellDaemon&) = delete;
    PowerShellDaemon& operator=(const PowerShellDaemon&) = delete;

    // Runs one command and returns what it wrote to standard output, trimmed.
    // The time-out counts the wait behind earlier commands, not the staging.
    // A command sent and still unanswered after its time-out keeps the
    // process busy; once also unanswered its grace after that (its time-out,
    // at most Limits::maxHangGrace, or a long command's own), the process is
    // stopped and every waiting command fails.
    QCoro::Task<QString> run(const QString& command, std::chrono::milliseconds timeout = std::chrono::seconds(20),
        std::optional<LongCommand> longCommand = std::nullopt);

    // Ends the process (asks it to exit, kills it after 2 s), fails every
    // waiting command with "Daemon disposed" and removes the staging folder.
    // Never throws; a later run starts a new process.
    QCoro::Task<void> dispose();

    // The folder staged scripts are written to, when one exists.
    std::optional<QString> stagingFolder() const;
    // The running process's id, when there is one.
    std::optional<qint64> processId() const;

private:
    std::shared_ptr<DaemonCore> m_core;
};

// "0:00:20.000000": hours, minutes, seconds and microseconds, as log texts write durations.
QString formatLogDuration(std::chrono::microseconds duration);

inline const HolderDef<PowerShellDaemon> powerShellDaemonHolder { "powerShellDaemon",
    [](AppContainer&) { return std::make_unique<PowerShellDaemon>(); } };

} // namespace brenvik
