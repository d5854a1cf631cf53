#include "system/firmware_reboot.h"

#include "system/enum_names.h"
#include "system/failure.h"
#include "system/json_readers.h"

#include <utility>

namespace brenvik {

namespace {

RebootError errorOf(RebootErrorKind kind, std::optional<QString> detail = std::nullopt)
{
    RebootError error;
    error.kind = kind;
    error.detail = std::move(detail);
    return error;
}

RebootError readReply(const Json& reply)
{
    if (!reply.is_object()) {
        return errorOf(RebootErrorKind::unexpectedResponse);
    }
    const Json& exitCode = jsonField(reply, "exitCode");
    if (exitCode.is_number_integer()) {
        return classifyRebootExitCode(exitCode.get<std::int64_t>());
    }
    return classifyRebootError(jsonText(jsonField(reply, "error")));
}

} // namespace

QString toString(RebootErrorKind kind)
{
    return QStringLiteral("RebootErrorKind.") + enumValueName(kRebootErrorKindNames, kind);
}

std::optional<RebootErrorKind> parseRebootErrorKind(std::string_view name)
{
    return parseEnumValueName<RebootErrorKind>(kRebootErrorKindNames, name);
}

RebootError classifyRebootExitCode(std::int64_t exitCode)
{
    // shutdown.exe: 1 "Incorrect function" and 50 "not supported" on firmware
    // without the boot-to-setup facility, 5 without administrator rights.
    const RebootErrorKind kind = exitCode == 1 || exitCode == 50 ? RebootErrorKind::unsupported
        : exitCode == 5                                          ? RebootErrorKind::needsAdmin
                                                                 : RebootErrorKind::failed;
    return errorOf(kind, QStringLiteral("exit ") + QString::number(exitCode));
}

bool hasLatinLetter(const QString& text)
{
    for (const QChar c : text) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
            return true;
        }
    }
    return false;
}

RebootError classifyRebootError(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return errorOf(RebootErrorKind::unspecified);
    }
    if (!hasLatinLetter(trimmed)) {
        RebootError error = errorOf(RebootErrorKind::systemMessage, trimmed);
        error.message = trimmed;
        return error;
    }
    const QString lower = trimmed.toLower();
    const auto mentions = [&lower](std::initializer_list<const char*> words) {
        for (const char* word : words) {
            if (lower.contains(QLatin1String(word))) {
                return true;
            }
        }
        return false;
    };
    if (mentions({ "elevation", "privilege", "access is denied", "access denied" })) {
        return errorOf(RebootErrorKind::needsAdmin, trimmed);
    }
    if (mentions({ "not supported", "not implemented", "invalid function" })) {
        return errorOf(RebootErrorKind::unsupported, trimmed);
    }
    return errorOf(RebootErrorKind::failed, trimmed);
}

QCoro::Task<std::optional<RebootError>> rebootToFirmware(SystemQueryService& service)
{
    try {
        const Json reply = co_await service.runScript(QStringLiteral("assets/scripts/actions/reboot_to_firmware.ps1"));
        if (reply.is_object() && parseLenientBool(jsonField(reply, "ok"))) {
            co_return std::nullopt;
        }
        co_return readReply(reply);
    } catch (...) {
        RebootError error;
        error.kind = RebootErrorKind::probeFailed;
        error.error = std::current_exception();
        co_return error;
    }
}

QString rebootErrorMessage(const RebootError& error, const AppLocalizations& l)
{
    switch (error.kind) {
    case RebootErrorKind::unexpectedResponse:
        return l.rebootCouldNotSchedulePrefix() + l.rebootUnexpectedResponse();
    case RebootErrorKind::failed:
        return l.rebootFailed();
    case RebootErrorKind::needsAdmin:
        return l.rebootNeedsAdmin();
    case RebootErrorKind::unsupported:
        return l.rebootUnsupported();
    case RebootErrorKind::unspecified:
        return l.rebootUnspecified();
    case RebootErrorKind::systemMessage:
        return l.rebootCouldNotSchedulePrefix() + error.message.value_or(QString());
    case RebootErrorKind::probeFailed: {
        const FailureReason reason = classifyProbeError(error.error).reason();
        return l.rebootCouldNotSchedulePrefix() + probeErrorTitle(reason, l) + QStringLiteral(" — ")
            + probeErrorHint(reason, l);
    }
    }
    return l.rebootFailed();
}

QString firmwareFallbackText(const QString& firmwareType, const AppLocalizations& l)
{
    return firmwareType == QLatin1String("BIOS") ? l.firmwareLegacyBiosText() : l.firmwareUnconfirmedText();
}

} // namespace brenvik
