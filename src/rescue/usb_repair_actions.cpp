#include "rescue/usb_repair_actions.h"

#include "system/json_readers.h"
#include "system/probe_errors.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

// PowerShell goes on with these after their caller stopped waiting; the idle
// probe queued behind one frees its disk, so the process must never be
// stopped under it.
const LongCommand kUnboundedCommand { std::nullopt };

QString valueText(const Json& object, const char* key)
{
    return object.contains(key) ? jsonText(object[key]) : QString();
}

QString refusalTarget(const Json& refusal, const AppLocalizations& l)
{
    if (refusal.contains("target") && refusal["target"].is_string()) {
        const QString target = jsonText(refusal["target"]);
        if (!target.isEmpty()) {
            return target;
        }
    }
    const QString disk = refusal.contains("disk") && !refusal["disk"].is_null() ? jsonText(refusal["disk"]) : QStringLiteral("?");
    return l.usbRefusalDisk().arg(disk);
}

QString refusalText(const Json& refusal, const AppLocalizations& l)
{
    const QString target = refusalTarget(refusal, l);
    const QString code = valueText(refusal, "code");
    if (code == u"not_usb") {
        const QString bus = refusal.contains("bus") && !refusal["bus"].is_null() ? jsonText(refusal["bus"]) : QStringLiteral("?");
        return l.usbRefusedNotUsb().arg(target, bus);
    }
    if (code == u"system_disk") {
        return l.usbRefusedSystemDisk().arg(target);
    }
    if (code == u"app_drive") {
        return l.usbRefusedAppDrive().arg(target);
    }
    if (code == u"serial_mismatch") {
        return l.usbRefusedSerialMismatch().arg(target, valueText(refusal, "actual"), valueText(refusal, "expected"));
    }
    return l.usbRefusedIdentityChanged().arg(target);
}

// The Arabic alternatives catch the error texts of an Arabic Windows.
QString windowsErrorText(const QString& lowered, const AppLocalizations& l)
{
    static const QRegularExpression denied(
        QStringLiteral("access is denied|access denied|elevat|administrator|المسؤول|رفض الوصول"));
    static const QRegularExpression writeProtected(QStringLiteral("write.?protect|read.?only|محمي"));
    static const QRegularExpression inUse(QStringLiteral("in use|being used|busy|قيد الاستخدام"));
    if (denied.match(lowered).hasMatch()) {
        return l.usbNeedsAdministrator();
    }
    if (writeProtected.match(lowered).hasMatch()) {
        return l.usbWriteProtected();
    }
    if (inUse.match(lowered).hasMatch()) {
        return l.usbDiskInUse();
    }
    return l.usbUnexpectedRejection();
}

} // namespace

ScriptParameters usbIdentityParameters(const UsbDisk& disk, const QString& appLetter)
{
    return {
        { QStringLiteral("ExpectedSerial"), disk.serialNumber },
        { QStringLiteral("ExpectedSize"), QString::number(disk.sizeBytes) },
        { QStringLiteral("ExpectedFriendlyName"), disk.friendlyName },
        { QStringLiteral("AppDriveLetter"), appLetter },
    };
}

ScriptParameters usbFixParameters(const UsbDisk& disk, const QString& driveLetter, const QString& appLetter)
{
    return ScriptParameters { { QStringLiteral("DriveLetter"), driveLetter } } + usbIdentityParameters(disk, appLetter);
}

ScriptParameters usbFormatParameters(
    const UsbDisk& disk, const QString& driveLetter, const QString& fileSystem, const QString& label, const QString& appLetter)
{
    return ScriptParameters {
        { QStringLiteral("DriveLetter"), driveLetter },
        { QStringLiteral("FileSystem"), fileSystem },
        { QStringLiteral("Label"), label },
    }
    + usbIdentityParameters(disk, appLetter);
}

ScriptParameters usbReinitializeParameters(
    const UsbDisk& disk, const QString& fileSystem, const QString& label, const QString& appLetter)
{
    return ScriptParameters {
        { QStringLiteral("DiskNumber"), QString::number(disk.diskNumber) },
        { QStringLiteral("FileSystem"), fileSystem },
        { QStringLiteral("Label"), label },
    }
    + usbIdentityParameters(disk, appLetter);
}

std::optional<QString> describeUsbOutcome(const Json& reply, const AppLocalizations& l)
{
    if (!reply.is_object()) {
        return std::nullopt;
    }
    if (reply.contains("refusal") && reply["refusal"].is_object()) {
        return refusalText(reply["refusal"], l);
    }
    if (valueText(reply, "errorCode") == u"repair_status") {
        return l.usbRepairStatus().arg(valueText(reply, "status"));
    }
    const QString error = valueText(reply, "error").trimmed();
    if (error.isEmpty()) {
        return std::nullopt;
    }
    return windowsErrorText(error.toLower(), l);
}

bool scanNeedsRepair(const QString& status)
{
    return status == u"ScanErrorsFoundNeedSpotFix" || status == u"ScanErrorsFixedOnlineAlsoNeedSpotFix"
        || status == u"NeedOfflineScanAndFix" || status == u"ScanFoundLeaks";
}

QString scanStatusText(const QString& status, const AppLocalizations& l)
{
    if (scanNeedsRepair(status)) {
        return l.usbScanNeedsRepair();
    }
    if (status == u"ScanErrorsFoundAndFixedOnline" || status == u"ScanFoundAndFixedLeaks") {
        return l.usbScanFixedOnline();
    }
    if (status == u"ScanNeedsRetry" || status == u"ScanRunning" || status == u"ScanTransientSnapshotError"
        || status == u"ScanNeedsMetaDataRetry") {
        return l.usbScanRetry().arg(status);
    }
    return l.usbScanUnavailable().arg(status.isEmpty() ? QStringLiteral("—") : status);
}

QCoro::Task<UsbScanResult> runUsbScan(SystemQueryService& service, QString driveLetter, std::chrono::milliseconds timeout)
{
    const AppLocalizations& l = currentAppLocalizations();
    // Built before the co_await: GCC 12 mishandles brace lists inside one.
    const ScriptParameters parameters { { QStringLiteral("DriveLetter"), driveLetter } };
    Json reply;
    try {
        reply = co_await service.runScript(kUsbScanScript, parameters, timeout, kUnboundedCommand);
    } catch (const ProbeTimeoutException&) {
        co_return UsbScanResult { false, false, QString(), l.usbCheckStillRunning(), true };
    }
    if (!reply.is_object()) {
        co_return UsbScanResult { false, false, QString(), l.usbUnexpectedResponse(), false };
    }
    co_return UsbScanResult { parseLenientBool(reply.value("ok", Json())), parseLenientBool(reply.value("noErrorsFound", Json())),
        valueText(reply, "status"), describeUsbOutcome(reply, l), false };
}

QCoro::Task<UsbActionResult> runUsbAction(SystemQueryService& service, QString script, ScriptParameters parameters,
    std::chrono::milliseconds timeout, bool readDriveLetter)
{
    const AppLocalizations& l = currentAppLocalizations();
    Json reply;
    try {
        reply = co_await service.runScript(script, parameters, timeout, kUnboundedCommand);
    } catch (const ProbeTimeoutException&) {
        co_return UsbActionResult { false, l.usbActionStillRunning(), std::nullopt, true };
    }
    if (!reply.is_object()) {
        co_return UsbActionResult { false, l.usbUnexpectedResponse(), std::nullopt, false };
    }
    co_return UsbActionResult { parseLenientBool(reply.value("ok", Json())), describeUsbOutcome(reply, l),
        readDriveLetter ? std::optional<QString>(valueText(reply, "driveLetter")) : std::nullopt, false };
}

QCoro::Task<bool> waitDaemonIdle(SystemQueryService& service, std::chrono::milliseconds timeout)
{
    try {
        co_await service.runScript(kDaemonIdleScript, {}, timeout);
    } catch (const ProbeTimeoutException&) {
        co_return false;
    } catch (...) {
        // Whatever else ended the probe, nothing of the operation can still be running in it.
        co_return true;
    }
    co_return true;
}

UsbRepairActions::UsbRepairActions(SystemQueryService& service, UsbBusyDrivesNotifier& busy, UsbDrivesNotifier& drives,
    QString appLetter, UsbRepairTimeouts timeouts)
    : m_service(service)
    , m_busy(busy)
    , m_drives(drives)
    , m_appLetter(std::move(appLetter))
    , m_timeouts(timeouts)
{
}

UsbRepairActions::~UsbRepairActions()
{
    *m_alive = false;
}

// These four only hand their lambdas to runUsbOperation and are no
// coroutines themselves: GCC 12 destroys a lambda written inside a co_await
// expression twice.
QCoro::Task<UsbScanResult> UsbRepairActions::check(UsbDisk disk, QString driveLetter)
{
    return runUsbOperation<UsbScanResult>(
        std::move(disk), [this, driveLetter] { return runUsbScan(m_service, driveLetter, m_timeouts.check); },
        [](const UsbScanResult& result) { return result.stillRunning; }, [](const UsbScanResult&) { return false; });
}

QCoro::Task<UsbActionResult> UsbRepairActions::repair(UsbDisk disk, QString driveLetter)
{
    const ScriptParameters parameters = usbFixParameters(disk, driveLetter, m_appLetter);
    return runUsbOperation<UsbActionResult>(
        std::move(disk),
        [this, parameters] { return runUsbAction(m_service, kUsbFixScript, parameters, m_timeouts.repair, false); },
        [](const UsbActionResult& result) { return result.stillRunning; }, [](const UsbActionResult&) { return true; });
}

QCoro::Task<UsbActionResult> UsbRepairActions::quickFormat(UsbDisk disk, QString driveLetter, QString fileSystem, QString label)
{
    const ScriptParameters parameters = usbFormatParameters(disk, driveLetter, fileSystem, label, m_appLetter);
    return runUsbOperation<UsbActionResult>(
        std::move(disk),
        [this, parameters] { return runUsbAction(m_service, kUsbFormatScript, parameters, m_timeouts.format, false); },
        [](const UsbActionResult& result) { return result.stillRunning; },
        [](const UsbActionResult& result) { return result.ok; });
}

QCoro::Task<UsbActionResult> UsbRepairActions::reinitialize(UsbDisk disk, QString fileSystem, QString label)
{
    const ScriptParameters parameters = usbReinitializeParameters(disk, fileSystem, label, m_appLetter);
    return runUsbOperation<UsbActionResult>(
        std::move(disk),
        [this, parameters] { return runUsbAction(m_service, kUsbReinitializeScript, parameters, m_timeouts.reinitialize, true); },
        [](const UsbActionResult& result) { return result.stillRunning; },
        [](const UsbActionResult& result) { return result.ok; });
}

QCoro::Task<void> UsbRepairActions::finishStillRunningOperation(QString key)
{
    const std::shared_ptr<bool> alive = m_alive;
    while (true) {
        if (!*alive) {
            co_return;
        }
        if (co_await waitDaemonIdle(m_service, m_timeouts.idle)) {
            break;
        }
    }
    if (!*alive) {
        co_return;
    }
    co_await m_drives.refreshQuietly();
    if (*alive) {
        m_busy.remove(key);
    }
}

} // namespace brenvik
