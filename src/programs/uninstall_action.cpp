#include "programs/uninstall_action.h"

#include "base/app_localizations.h"
#include "cleanup/restore_point.h"
#include "programs/leftover_scan.h"
#include "system/json_readers.h"
#include "system/probe_errors.h"

#include <algorithm>

namespace brenvik {

namespace {

QString modeOf(AppKind kind)
{
    switch (kind) {
    case AppKind::msi:
        return QStringLiteral("msi");
    case AppKind::appx:
        return QStringLiteral("appx");
    case AppKind::exe:
        break;
    }
    return QStringLiteral("exe");
}

UninstallOutcome withMessage(QString message)
{
    UninstallOutcome outcome;
    outcome.message = std::move(message);
    return outcome;
}

} // namespace

QString uninstallExitCodeText(std::int64_t exitCode)
{
    const AppLocalizations& l = currentAppLocalizations();
    const QString code = QString::number(exitCode);
    switch (exitCode) {
    case 5:
    case 740:
    case 1730:
        return l.uninstallCodeNeedsAdmin() + code + l.uninstallCodeClose();
    case 1601:
        return l.uninstallCode1601();
    case 1603:
        return l.uninstallCode1603();
    case 1618:
        return l.uninstallCode1618();
    case 1619:
    case 1620:
        return l.uninstallCodePackageMissing() + code + l.uninstallCodeClose();
    default:
        return l.uninstallCodeOther() + code + l.uninstallCodeOtherEnd();
    }
}

QString uninstallErrorText(const std::optional<QString>& error, const QString& errorId)
{
    const AppLocalizations& l = currentAppLocalizations();
    if (errorId == QLatin1String("launch_failed")) {
        return l.uninstallErrorLaunchFailed();
    }
    if (errorId == QLatin1String("bad_product_code")) {
        return l.uninstallErrorBadProductCode();
    }
    if (errorId == QLatin1String("bad_package_name")) {
        return l.uninstallErrorBadPackageName();
    }
    if (errorId == QLatin1String("unparsable_command")) {
        return l.uninstallErrorUnparsableCommand();
    }
    const QString text = error.value_or(QString()).trimmed().toLower();
    if (text.isEmpty()) {
        return l.uninstallErrorUnknown();
    }
    const auto containsAny = [&text](std::initializer_list<const char*> phrases) {
        return std::any_of(phrases.begin(), phrases.end(), [&text](const char* phrase) { return text.contains(QLatin1String(phrase)); });
    };
    if (containsAny({ "access is denied", "requires elevation", "unauthorizedaccess" })) {
        return l.uninstallErrorDenied();
    }
    if (containsAny({ "cannot find", "does not exist" })) {
        return l.uninstallErrorNotFound();
    }
    return l.uninstallErrorUnknown();
}

UninstallOutcome describeUninstallResult(const std::optional<QString>& error, const QString& errorId,
    std::optional<std::int64_t> exitCode, bool launched, bool removed, bool ok, bool stillRunning)
{
    const AppLocalizations& l = currentAppLocalizations();
    UninstallOutcome outcome;
    if (!ok) {
        outcome.message = uninstallErrorText(error, errorId);
        return outcome;
    }
    if (launched) {
        outcome.success = true;
        outcome.launched = true;
        outcome.message = l.uninstallLaunched();
        return outcome;
    }
    if (stillRunning) {
        outcome.stillRunning = true;
        outcome.message = l.uninstallStillRunning();
        return outcome;
    }
    const std::int64_t code = exitCode.value_or(0);
    switch (code) {
    case 0:
        outcome.success = true;
        outcome.removed = removed;
        outcome.message = removed ? l.uninstallRemoved() : l.uninstallStillShows();
        return outcome;
    case 3010:
    case 1641:
        outcome.success = true;
        outcome.rebootRequired = true;
        outcome.removed = removed;
        outcome.message = l.uninstallRebootNeeded();
        return outcome;
    case 1605:
        outcome.success = true;
        outcome.removed = true;
        outcome.message = l.uninstallNoLongerInstalled();
        return outcome;
    case 1602:
        outcome.cancelled = true;
        outcome.message = l.uninstallCancelled();
        return outcome;
    default:
        break;
    }
    if (removed) {
        outcome.success = true;
        outcome.removed = true;
        outcome.message = l.uninstallRemovedWithCode() + QString::number(code) + l.uninstallCodeClose();
        return outcome;
    }
    outcome.message = uninstallExitCodeText(code);
    return outcome;
}

UninstallOutcome uninstallOutcomeFromReply(const Json& reply)
{
    if (!reply.is_object()) {
        return withMessage(currentAppLocalizations().uninstallUnexpectedResponse());
    }
    const QString errorText = jsonText(jsonField(reply, "error"));
    const std::optional<QString> error = errorText.isEmpty() ? std::nullopt : std::optional<QString>(errorText);
    const Json& code = jsonField(reply, "exitCode");
    const std::optional<std::int64_t> exitCode = code.is_null() ? std::nullopt : std::optional<std::int64_t>(parseLenientInt(code));
    return describeUninstallResult(error, jsonText(jsonField(reply, "errorCode")), exitCode,
        parseLenientBool(jsonField(reply, "launched")), parseLenientBool(jsonField(reply, "removed")),
        parseLenientBool(jsonField(reply, "ok")), parseLenientBool(jsonField(reply, "stillRunning")));
}

UninstallOutcome timedOutUninstallOutcome()
{
    const AppLocalizations& l = currentAppLocalizations();
    UninstallOutcome outcome = withMessage(l.uninstallTimedOutLine1() + QLatin1Char('\n') + l.uninstallTimedOutLine2());
    outcome.stillRunning = true;
    return outcome;
}

ScriptParameters uninstallParameters(const InstalledProgram& program, bool silent)
{
    return {
        { QStringLiteral("Mode"), modeOf(program.kind) },
        { QStringLiteral("Silent"), silent ? QStringLiteral("true") : QStringLiteral("false") },
        { QStringLiteral("ProductCode"), oneLineParameter(program.productCode) },
        { QStringLiteral("UninstallCommand"), oneLineParameter(program.uninstallCommand) },
        { QStringLiteral("QuietUninstallCommand"), oneLineParameter(program.quietUninstallCommand) },
        { QStringLiteral("PackageFullName"), oneLineParameter(program.packageFullName) },
        { QStringLiteral("RegistryKeyPath"), oneLineParameter(program.registryKeyPath) },
        { QStringLiteral("TimeoutMs"), QStringLiteral("600000") },
    };
}

QCoro::Task<UninstallOutcome> uninstallProgram(
    SystemQueryService& service, InstalledProgram program, bool silentRequested, UninstallLimits limits)
{
    if (!canUninstall(program)) {
        co_return withMessage(
            uninstallBlockText(uninstallBlockOf(program).value_or(UninstallBlock::noUninstallCommand), currentAppLocalizations()));
    }
    const bool silent = silentRequested && hasSilentUninstall(program);
    const auto limit = silent && program.kind != AppKind::appx ? limits.silent : limits.other;
    try {
        // Arguments are named first: GCC 12 destroys a temporary passed to a
        // coroutine inside co_await twice.
        QString script = QString::fromLatin1(kUninstallScript);
        ScriptParameters parameters = uninstallParameters(program, silent);
        const Json reply = co_await service.runScript(std::move(script), std::move(parameters), limit, LongCommand { limits.scriptLimit });
        co_return uninstallOutcomeFromReply(reply);
    } catch (const ProbeTimeoutException&) {
        co_return timedOutUninstallOutcome();
    }
}

QCoro::Task<std::optional<QString>> restorePointWarning(SystemQueryService& service)
{
    const RestorePointResult result = co_await createRestorePoint(service, RestorePointPurpose::uninstall);
    if (result.created()) {
        co_return std::nullopt;
    }
    co_return currentAppLocalizations().uninstallRestorePointWarning() + restorePointReasonText(result);
}

ScriptParameters leftoverScanParameters(const InstalledProgram& program, bool forced)
{
    ScriptParameters parameters {
        { QStringLiteral("ProductName"), program.name },
        { QStringLiteral("Publisher"), program.publisher },
        { QStringLiteral("InstallLocation"), program.installLocation },
        { QStringLiteral("Scope"), program.scope == AppScope::currentUser ? QStringLiteral("currentUser") : QStringLiteral("machine") },
        { QStringLiteral("Bits"), QString::number(program.bits) },
        { QStringLiteral("DisplayName"), programDisplayName(program) },
    };
    if (forced) {
        parameters.append({ QStringLiteral("RegistryKeyPath"), program.registryKeyPath });
        parameters.append({ QStringLiteral("IncludeUninstallKey"), QStringLiteral("true") });
    }
    return parameters;
}

QCoro::Task<LeftoverScanResult> scanLeftoversForProgram(
    SystemQueryService& service, InstalledProgram program, bool forced, LeftoverSafetyContext context)
{
    ScriptParameters parameters = leftoverScanParameters(program, forced);
    co_return co_await scanLeftovers(service, std::move(parameters), std::move(context));
}

} // namespace brenvik
