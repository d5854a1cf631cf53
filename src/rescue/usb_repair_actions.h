#pragma once

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "base/json.h"
#include "rescue/usb_drives.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// The outcome of a repair, quick format or reinitialisation.
struct UsbActionResult {
    bool ok = false;
    std::optional<QString> message;
    // The new drive letter after a reinitialisation; none for the others.
    std::optional<QString> driveLetter;
    // The wait ended at the time-out while PowerShell still works on the disk.
    bool stillRunning = false;

    bool operator==(const UsbActionResult&) const = default;
};

// The outcome of a file-system check.
struct UsbScanResult {
    bool ok = false;
    bool noErrorsFound = false;
    // The Windows scan status word ("ScanErrorsFoundNeedSpotFix"); empty when absent.
    QString status;
    std::optional<QString> message;
    bool stillRunning = false;

    bool operator==(const UsbScanResult&) const = default;
};

inline const QString kUsbScanScript = QStringLiteral("assets/scripts/actions/usb_repair_scan.ps1");
inline const QString kUsbFixScript = QStringLiteral("assets/scripts/actions/usb_repair_fix.ps1");
inline const QString kUsbFormatScript = QStringLiteral("assets/scripts/actions/usb_repair_format.ps1");
inline const QString kUsbReinitializeScript = QStringLiteral("assets/scripts/actions/usb_repair_reinitialize.ps1");
inline const QString kDaemonIdleScript = QStringLiteral("assets/scripts/probes/daemon_idle.ps1");

// How long the program waits for each operation. Past its limit an operation
// goes on in PowerShell; the idle probe's limit counts its wait in the queue.
struct UsbRepairTimeouts {
    std::chrono::milliseconds check = std::chrono::seconds(300);
    std::chrono::milliseconds repair = std::chrono::seconds(1200);
    std::chrono::milliseconds format = std::chrono::seconds(900);
    std::chrono::milliseconds reinitialize = std::chrono::seconds(900);
    std::chrono::milliseconds idle = std::chrono::minutes(30);
};

// ExpectedSerial, ExpectedSize, ExpectedFriendlyName and AppDriveLetter, in
// that order: what lets a script refuse a disk that is no longer the chosen one.
ScriptParameters usbIdentityParameters(const UsbDisk& disk, const QString& appLetter);

// The user-facing reading of an action's reply: a refusal, a repair status,
// or the kind of Windows error; none when the reply names no error.
std::optional<QString> describeUsbOutcome(const Json& reply, const AppLocalizations& l);

QString scanStatusText(const QString& status, const AppLocalizations& l);
bool scanNeedsRepair(const QString& status);

// The file-system check of one volume ("E", no colon). Its time-out is a
// still-running result; other failures of the runner propagate.
QCoro::Task<UsbScanResult> runUsbScan(
    SystemQueryService& service, QString driveLetter, std::chrono::milliseconds timeout = UsbRepairTimeouts().check);

// One action script; `readDriveLetter` takes the new letter of a
// reinitialisation from the reply. Its time-out is a still-running result;
// other failures of the runner propagate.
QCoro::Task<UsbActionResult> runUsbAction(SystemQueryService& service, QString script, ScriptParameters parameters,
    std::chrono::milliseconds timeout, bool readDriveLetter);

// True once PowerShell has answered a trivial probe queued behind everything
// sent before it; false when that did not happen within `timeout`.
QCoro::Task<bool> waitDaemonIdle(SystemQueryService& service, std::chrono::milliseconds timeout = UsbRepairTimeouts().idle);

// The parameters of each action, in the order the scripts take them.
ScriptParameters usbFixParameters(const UsbDisk& disk, const QString& driveLetter, const QString& appLetter);
ScriptParameters usbFormatParameters(
    const UsbDisk& disk, const QString& driveLetter, const QString& fileSystem, const QString& label, const QString& appLetter);
ScriptParameters usbReinitializeParameters(
    const UsbDisk& disk, const QString& fileSystem, const QString& label, const QString& appLetter);

// The four disk operations, each marking its disk busy for as long as it
// runs, across every page: an operation that outlived its time-out keeps the
// mark until PowerShell is idle again.
class UsbRepairActions {
public:
    UsbRepairActions(SystemQueryService& service, UsbBusyDrivesNotifier& busy, UsbDrivesNotifier& drives,
        QString appLetter = appDriveLetter(), UsbRepairTimeouts timeouts = {});
    ~UsbRepairActions();
    UsbRepairActions(const UsbRepairActions&) = delete;
    UsbRepairActions& operator=(const UsbRepairActions&) = delete;

    // The check of the volume `driveLetter`; it never rescans the list.
    QCoro::Task<UsbScanResult> check(UsbDisk disk, QString driveLetter);
    // The repair of the volume; the list is read again afterwards, whatever the outcome.
    QCoro::Task<UsbActionResult> repair(UsbDisk disk, QString driveLetter);
    // `fileSystem` "exFAT", "FAT32" or "NTFS"; `label` trimmed, may be empty.
    QCoro::Task<UsbActionResult> quickFormat(UsbDisk disk, QString driveLetter, QString fileSystem, QString label);
    QCoro::Task<UsbActionResult> reinitialize(UsbDisk disk, QString fileSystem, QString label);

    // Runs `operation` with the disk marked busy. When `stillRunning` holds for
    // its result the mark stays until finishStillRunningOperation clears it;
    // otherwise, when `rescan` holds, the list is read again quietly first.
    // A failure of the operation or of the rescan clears the mark and propagates.
    // Callers inside a coroutine name the functions before the co_await: GCC 12
    // destroys a lambda written inside a co_await expression twice.
    template <typename Result>
    QCoro::Task<Result> runUsbOperation(UsbDisk disk, std::function<QCoro::Task<Result>()> operation,
        std::function<bool(const Result&)> stillRunning, std::function<bool(const Result&)> rescan);

    // Waits until PowerShell is idle, reads the list again and clears the mark
    // of `key`. Runs detached; once these actions are gone it stops touching them.
    QCoro::Task<void> finishStillRunningOperation(QString key);

    const UsbRepairTimeouts& timeouts() const { return m_timeouts; }
    const QString& appLetter() const { return m_appLetter; }

private:
    SystemQueryService& m_service;
    UsbBusyDrivesNotifier& m_busy;
    UsbDrivesNotifier& m_drives;
    QString m_appLetter;
    UsbRepairTimeouts m_timeouts;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <typename Result>
QCoro::Task<Result> UsbRepairActions::runUsbOperation(UsbDisk disk, std::function<QCoro::Task<Result>()> operation,
    std::function<bool(const Result&)> stillRunning, std::function<bool(const Result&)> rescan)
{
    const QString key = usbDiskIdentityKey(disk);
    m_busy.add(key);
    std::exception_ptr error;
    try {
        Result result = co_await operation();
        if (stillRunning(result)) {
            finishStillRunningOperation(key);
            co_return result;
        }
        if (rescan(result)) {
            co_await m_drives.refreshQuietly();
        }
        m_busy.remove(key);
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    m_busy.remove(key);
    std::rethrow_exception(error);
}

inline const HolderDef<UsbRepairActions> usbRepairActionsHolder { "usbRepairActions",
    [](AppContainer& container) {
        SystemQueryService& service = container.read(systemQueryServiceHolder);
        UsbBusyDrivesNotifier& busy = container.read(usbBusyDrivesHolder);
        UsbDrivesNotifier& drives = container.read(usbDrivesHolder);
        return std::make_unique<UsbRepairActions>(service, busy, drives);
    } };

} // namespace brenvik
