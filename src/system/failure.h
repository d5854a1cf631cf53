#pragma once

#include "base/app_localizations.h"

#include <QString>

#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

namespace brenvik {

enum class FailureReason {
    timeout,
    scriptStaging,
    daemonStopped,
    fileNotFound,
    toolLaunch,
    network,
    deadline,
    badData,
    outOfMemory,
    unknown,
    needsAdmin,
    notSupported,
    probeFailed,
    fileAccessDenied,
    fileAccess,
};

inline constexpr std::array<std::string_view, 15> kFailureReasonNames = {
    "timeout",    "scriptStaging", "daemonStopped", "fileNotFound", "toolLaunch",
    "network",    "deadline",      "badData",       "outOfMemory",  "unknown",
    "needsAdmin", "notSupported",  "probeFailed",   "fileAccessDenied", "fileAccess",
};

// "FailureReason." + the value name.
QString toString(FailureReason reason);
std::optional<FailureReason> parseFailureReason(std::string_view name);

// The short code of a reason: "timeout", "system_probe", "permission",
// "not_supported" or "unknown".
QString failureCodeOf(FailureReason reason);

// A classified probe failure. The code names its variant (TimeoutFailure,
// SystemProbeFailure, PermissionFailure, NotSupportedFailure, UnknownFailure)
// and follows from the reason. A Failure can be thrown and is then passed on
// unchanged by the classifier.
class Failure : public std::exception {
public:
    explicit Failure(FailureReason reason, QString detail = {}) : m_reason(reason), m_detail(std::move(detail)) {}

    FailureReason reason() const { return m_reason; }
    const QString& detail() const { return m_detail; }
    QString code() const { return failureCodeOf(m_reason); }

    bool isTimeout() const { return code() == QLatin1String("timeout"); }
    bool isPermission() const { return code() == QLatin1String("permission"); }
    bool isNotSupported() const { return code() == QLatin1String("not_supported"); }
    bool isUnknown() const { return code() == QLatin1String("unknown"); }

    // In the process-wide current language.
    QString headline() const;
    QString hint() const;
    // "Failure(" + code + "): " + headline.
    QString toString() const;

    const char* what() const noexcept override { return "Failure"; }

    bool operator==(const Failure& other) const { return m_reason == other.m_reason && m_detail == other.m_detail; }

private:
    FailureReason m_reason;
    QString m_detail;
};

QString probeErrorTitle(FailureReason reason, const AppLocalizations& l);
QString probeErrorHint(FailureReason reason, const AppLocalizations& l);

// Turns any error into a Failure; never throws.
Failure classifyProbeError(std::exception_ptr error, const QString& detail = {});
Failure classifyProbeError(const std::exception& error, const QString& detail = {});
Failure classifyCimError(const QString& detail, const std::exception& powerShellError);
Failure classifyFileSystemError(const QString& detail, const std::exception& fileSystemError);

// Headline, " — ", hint.
QString describeProbeError(std::exception_ptr error, const QString& detail = {});

// The result of an operation that may fail: Success with the value or
// ResultFailure with the classified failure.
template <typename T>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(Failure failure) { return Result(std::in_place_index<1>, std::move(failure)); }

    bool isSuccess() const { return m_value.index() == 0; }
    const T& value() const { return std::get<0>(m_value); }
    const Failure& failure() const { return std::get<1>(m_value); }

private:
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V&& v) : m_value(index, std::forward<V>(v))
    {
    }
    std::variant<T, Failure> m_value;
};

// Runs a use case at the screen boundary: its value, or its classified failure
// labelled with `detail`.
template <typename F>
auto runGuarded(const QString& detail, F&& operation) -> Result<decltype(operation())>
{
    using T = decltype(operation());
    try {
        return Result<T>::success(operation());
    } catch (...) {
        return Result<T>::failure(classifyProbeError(std::current_exception(), detail));
    }
}

} // namespace brenvik
