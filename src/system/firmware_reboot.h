#pragma once

#include "base/app_localizations.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <exception>
#include <optional>
#include <string_view>

namespace brenvik {

enum class RebootErrorKind {
    unspecified,
    systemMessage,
    failed,
    unsupported,
    needsAdmin,
    probeFailed,
    unexpectedResponse,
};

inline constexpr std::array<std::string_view, 7> kRebootErrorKindNames = {
    "unspecified",
    "systemMessage",
    "failed",
    "unsupported",
    "needsAdmin",
    "probeFailed",
    "unexpectedResponse",
};

// "RebootErrorKind." + the value name.
QString toString(RebootErrorKind kind);
std::optional<RebootErrorKind> parseRebootErrorKind(std::string_view name);

// Why the restart into the firmware settings could not be scheduled.
struct RebootError {
    RebootErrorKind kind = RebootErrorKind::unspecified;
    // Windows' own words, for systemMessage only.
    std::optional<QString> message;
    // What was reported (an exit code or the error text); none for
    // unspecified, unexpectedResponse and probeFailed.
    std::optional<QString> detail;
    // The error the script run raised, for probeFailed only.
    std::exception_ptr error;

    bool operator==(const RebootError&) const = default;
};

// What an exit code of the tool the script ran means.
RebootError classifyRebootExitCode(std::int64_t exitCode);
// What an error text means; a text without Latin letters is shown as it came.
RebootError classifyRebootError(const QString& text);
bool hasLatinLetter(const QString& text);

// Schedules a restart straight into the firmware (UEFI) settings. None when
// scheduled; never throws.
QCoro::Task<std::optional<RebootError>> rebootToFirmware(SystemQueryService& service);

// The snack-bar text of a failure, in the given language.
QString rebootErrorMessage(const RebootError& error, const AppLocalizations& l);

// The instructions shown when the firmware type is not exactly "UEFI": legacy
// BIOS for exactly "BIOS", else not confirmed.
QString firmwareFallbackText(const QString& firmwareType, const AppLocalizations& l);

inline bool isUefiFirmware(const QString& firmwareType)
{
    return firmwareType == QLatin1String("UEFI");
}

} // namespace brenvik
