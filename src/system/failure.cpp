#include "system/failure.h"

#include "system/probe_errors.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <new>
#include <system_error>

namespace brenvik {

QString toString(FailureReason reason)
{
    const auto name = kFailureReasonNames[static_cast<std::size_t>(reason)];
    return QStringLiteral("FailureReason.") + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<FailureReason> parseFailureReason(std::string_view name)
{
    for (std::size_t i = 0; i < kFailureReasonNames.size(); ++i) {
        if (kFailureReasonNames[i] == name) {
            return static_cast<FailureReason>(i);
        }
    }
    return std::nullopt;
}

QString failureCodeOf(FailureReason reason)
{
    switch (reason) {
    case FailureReason::timeout:
    case FailureReason::deadline:
        return QStringLiteral("timeout");
    case FailureReason::needsAdmin:
    case FailureReason::fileAccessDenied:
        return QStringLiteral("permission");
    case FailureReason::notSupported:
        return QStringLiteral("not_supported");
    case FailureReason::unknown:
        return QStringLiteral("unknown");
    case FailureReason::scriptStaging:
    case FailureReason::daemonStopped:
    case FailureReason::fileNotFound:
    case FailureReason::toolLaunch:
    case FailureReason::network:
    case FailureReason::badData:
    case FailureReason::outOfMemory:
    case FailureReason::probeFailed:
    case FailureReason::fileAccess:
        break;
    }
    return QStringLiteral("system_probe");
}

QString probeErrorTitle(FailureReason reason, const AppLocalizations& l)
{
    switch (reason) {
    case FailureReason::timeout: return l.failureTitleTimeout();
    case FailureReason::scriptStaging: return l.failureTitleScriptStaging();
    case FailureReason::daemonStopped: return l.failureTitleDaemonStopped();
    case FailureReason::fileNotFound: return l.failureTitleFileNotFound();
    case FailureReason::toolLaunch: return l.failureTitleToolLaunch();
    case FailureReason::network: return l.failureTitleNetwork();
    case FailureReason::deadline: return l.failureTitleDeadline();
    case FailureReason::badData: return l.failureTitleBadData();
    case FailureReason::outOfMemory: return l.failureTitleOutOfMemory();
    case FailureReason::unknown: return l.failureTitleUnknown();
    case FailureReason::needsAdmin: return l.failureTitleNeedsAdmin();
    case FailureReason::notSupported: return l.failureTitleNotSupported();
    case FailureReason::probeFailed: return l.failureTitleProbeFailed();
    case FailureReason::fileAccessDenied: return l.failureTitleFileAccessDenied();
    case FailureReason::fileAccess: return l.failureTitleFileAccess();
    }
    return l.failureTitleUnknown();
}

QString probeErrorHint(FailureReason reason, const AppLocalizations& l)
{
    switch (reason) {
    case FailureReason::timeout: return l.failureHintTimeout();
    case FailureReason::scriptStaging: return l.failureHintScriptStaging();
    case FailureReason::daemonStopped:
    case FailureReason::unknown: return l.failureHintTryAgainRestart();
    case FailureReason::fileNotFound: return l.failureHintFileNotFound();
    case FailureReason::toolLaunch: return l.failureHintToolLaunch();
    case FailureReason::network: return l.failureHintNetwork();
    case FailureReason::deadline: return l.failureHintDeadline();
    case FailureReason::badData: return l.failureHintBadData();
    case FailureReason::outOfMemory: return l.failureHintOutOfMemory();
    case FailureReason::needsAdmin: return l.failureHintNeedsAdmin();
    case FailureReason::notSupported: return l.failureHintNotSupported();
    case FailureReason::probeFailed: return l.failureHintProbeFailed();
    case FailureReason::fileAccessDenied: return l.failureHintFileAccessDenied();
    case FailureReason::fileAccess: return l.failureHintFileAccess();
    }
    return l.failureHintTryAgainRestart();
}

QString Failure::headline() const
{
    const QString title = probeErrorTitle(m_reason, currentAppLocalizations());
    return m_detail.isEmpty() ? title : QStringLiteral("[") + m_detail + QStringLiteral("] ") + title;
}

QString Failure::hint() const
{
    return probeErrorHint(m_reason, currentAppLocalizations());
}

QString Failure::toString() const
{
    return QStringLiteral("Failure(") + code() + QStringLiteral("): ") + headline();
}

Failure classifyCimError(const QString& detail, const std::exception& powerShellError)
{
    const QString m = QString::fromUtf8(powerShellError.what()).toLower();
    if (m.contains(QLatin1String("access is denied")) || m.contains(QLatin1String("unauthorizedaccess"))
        || m.contains(QLatin1String("requires elevation"))) {
        return Failure(FailureReason::needsAdmin, detail);
    }
    if (m.contains(QLatin1String("not supported")) || m.contains(QLatin1String("invalid class"))
        || (m.contains(QLatin1String("not found")) && m.contains(QLatin1String("class")))) {
        return Failure(FailureReason::notSupported, detail);
    }
    return Failure(FailureReason::probeFailed, detail);
}

Failure classifyFileSystemError(const QString& detail, const std::exception& fileSystemError)
{
    bool denied = QString::fromUtf8(fileSystemError.what()).toLower().contains(QLatin1String("denied"));
    if (const auto* ours = dynamic_cast<const FileSystemError*>(&fileSystemError)) {
        denied = denied || ours->osErrorCode() == 5;
    } else if (const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&fileSystemError)) {
        denied = denied || fsError->code() == std::errc::permission_denied;
    }
    return Failure(denied ? FailureReason::fileAccessDenied : FailureReason::fileAccess, detail);
}

Failure classifyProbeError(std::exception_ptr error, const QString& detail)
{
    if (!error) {
        return Failure(FailureReason::unknown, detail);
    }
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::exception& e) {
        return classifyProbeError(e, detail);
    } catch (...) {
        return Failure(FailureReason::unknown, detail);
    }
}

Failure classifyProbeError(const std::exception& e, const QString& detail)
{
    if (const auto* failure = dynamic_cast<const Failure*>(&e)) {
        return *failure;
    }
    if (dynamic_cast<const ScriptStagingException*>(&e)) {
        return Failure(FailureReason::scriptStaging, detail);
    }
    if (dynamic_cast<const DaemonNotRunningException*>(&e)) {
        return Failure(FailureReason::daemonStopped, detail);
    }
    if (dynamic_cast<const ProbeTimeoutException*>(&e)) {
        return Failure(FailureReason::timeout, detail);
    }
    if (dynamic_cast<const PowerShellException*>(&e)) {
        return classifyCimError(detail, e);
    }
    if (dynamic_cast<const PathNotFoundError*>(&e)) {
        return Failure(FailureReason::fileNotFound, detail);
    }
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
        if (fs->code() == std::errc::no_such_file_or_directory) {
            return Failure(FailureReason::fileNotFound, detail);
        }
        return classifyFileSystemError(detail, e);
    }
    if (dynamic_cast<const FileSystemError*>(&e)) {
        return classifyFileSystemError(detail, e);
    }
    if (dynamic_cast<const ProcessStartError*>(&e)) {
        return Failure(FailureReason::toolLaunch, detail);
    }
    if (dynamic_cast<const NetworkError*>(&e)) {
        return Failure(FailureReason::network, detail);
    }
    if (dynamic_cast<const DeadlineError*>(&e)) {
        return Failure(FailureReason::deadline, detail);
    }
    if (dynamic_cast<const FormatError*>(&e) || dynamic_cast<const nlohmann::json::exception*>(&e)) {
        return Failure(FailureReason::badData, detail);
    }
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        return Failure(FailureReason::outOfMemory, detail);
    }
    return Failure(FailureReason::unknown, detail);
}

QString describeProbeError(std::exception_ptr error, const QString& detail)
{
    const Failure failure = classifyProbeError(std::move(error), detail);
    return failure.headline() + QStringLiteral(" — ") + failure.hint();
}

} // namespace brenvik
