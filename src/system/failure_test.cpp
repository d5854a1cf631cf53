#include "system/failure.h"
#include "system/probe_errors.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

struct ClassifyCase {
    const char* name;
    std::function<void()> raise;
    FailureReason reason;
    const char* code;
};

TEST(ClassifyProbeError, EveryErrorKindInOrder)
{
    const ClassifyCase cases[] = {
        {"staging", [] { throw ScriptStagingException("could not stage"); }, FailureReason::scriptStaging, "system_probe"},
        {"daemon", [] { throw DaemonNotRunningException("gone"); }, FailureReason::daemonStopped, "system_probe"},
        {"probe timeout", [] { throw ProbeTimeoutException("20 s"); }, FailureReason::timeout, "timeout"},
        {"access denied", [] { throw PowerShellException("Access is denied."); }, FailureReason::needsAdmin, "permission"},
        {"unauthorized", [] { throw PowerShellException("UnauthorizedAccessException"); }, FailureReason::needsAdmin, "permission"},
        {"elevation", [] { throw PowerShellException("The requested operation requires elevation."); }, FailureReason::needsAdmin,
         "permission"},
        {"invalid class", [] { throw PowerShellException("Invalid class"); }, FailureReason::notSupported, "not_supported"},
        {"not supported", [] { throw PowerShellException("Not supported"); }, FailureReason::notSupported, "not_supported"},
        {"class not found", [] { throw PowerShellException("The class was not found"); }, FailureReason::notSupported,
         "not_supported"},
        {"not found alone", [] { throw PowerShellException("Not found"); }, FailureReason::probeFailed, "system_probe"},
        {"missing path", [] { throw PathNotFoundError("C:\\x does not exist", 2); }, FailureReason::fileNotFound, "system_probe"},
        {"std missing path",
         [] { throw std::filesystem::filesystem_error("open", std::make_error_code(std::errc::no_such_file_or_directory)); },
         FailureReason::fileNotFound, "system_probe"},
        {"os code 5", [] { throw FileSystemError("cannot open", 5); }, FailureReason::fileAccessDenied, "permission"},
        {"denied text", [] { throw FileSystemError("Permission denied"); }, FailureReason::fileAccessDenied, "permission"},
        {"os code 32", [] { throw FileSystemError("being used by another process", 32); }, FailureReason::fileAccess,
         "system_probe"},
        {"std denied",
         [] { throw std::filesystem::filesystem_error("open", std::make_error_code(std::errc::permission_denied)); },
         FailureReason::fileAccessDenied, "permission"},
        {"tool", [] { throw ProcessStartError("powercfg"); }, FailureReason::toolLaunch, "system_probe"},
        {"network", [] { throw NetworkError("connection refused"); }, FailureReason::network, "system_probe"},
        {"deadline", [] { throw DeadlineError("5 s"); }, FailureReason::deadline, "timeout"},
        {"format", [] { throw FormatError("empty reply"); }, FailureReason::badData, "system_probe"},
        {"bad json", [] { [[maybe_unused]] const auto parsed = nlohmann::json::parse("{oops"); }, FailureReason::badData, "system_probe"},
        {"memory", [] { throw std::bad_alloc(); }, FailureReason::outOfMemory, "system_probe"},
        {"argument", [] { throw std::invalid_argument("stoi"); }, FailureReason::unknown, "unknown"},
        {"plain text", [] { throw QStringLiteral("plain text"); }, FailureReason::unknown, "unknown"},
        {"integer", [] { throw 42; }, FailureReason::unknown, "unknown"},
    };
    for (const auto& c : cases) {
        std::exception_ptr error;
        try {
            c.raise();
        } catch (...) {
            error = std::current_exception();
        }
        ASSERT_TRUE(error) << c.name;
        const Failure failure = classifyProbeError(error, u"probe"_s);
        EXPECT_EQ(failure.reason(), c.reason) << c.name;
        EXPECT_EQ(failure.code(), QLatin1String(c.code)) << c.name;
        EXPECT_EQ(failure.detail(), u"probe"_s) << c.name;
    }
}

TEST(ClassifyProbeError, AFailureIsPassedOnUnchanged)
{
    const Failure original(FailureReason::needsAdmin, u"bsod"_s);
    const Failure again = classifyProbeError(std::make_exception_ptr(original), u"other"_s);
    EXPECT_EQ(again, original);
    EXPECT_EQ(again.detail(), u"bsod"_s);
}

TEST(Failure, TextsInBothLanguages)
{
    applyLocale(u"en"_s);
    const auto timeout = std::make_exception_ptr(ProbeTimeoutException("x"));
    EXPECT_EQ(describeProbeError(timeout),
              u"The operation took longer than expected — The machine may be busy — try again shortly."_s);
    EXPECT_EQ(classifyProbeError(timeout, u"quick_scan"_s).headline(), u"[quick_scan] The operation took longer than expected"_s);
    EXPECT_EQ(Failure(FailureReason::needsAdmin, u"bsod"_s).toString(),
              u"Failure(permission): [bsod] This operation requires administrator rights"_s);
    EXPECT_EQ(toString(FailureReason::fileAccessDenied), u"FailureReason.fileAccessDenied"_s);

    applyLocale(u"ar"_s);
    EXPECT_EQ(Failure(FailureReason::needsAdmin).headline(), u"هذه العملية تحتاج صلاحيات مسؤول"_s);
    EXPECT_EQ(Failure(FailureReason::needsAdmin).hint(), u"أعد تشغيل التطبيق كمسؤول من شاشة الإعدادات ثم أعد المحاولة."_s);
}

TEST(Failure, EveryReasonHasItsOwnTitleAndAHintInBothLanguages)
{
    for (const bool arabic : {false, true}) {
        const auto& l = lookupAppLocalizations(QLocale(arabic ? u"ar"_s : u"en"_s));
        QSet<QString> titles;
        for (std::size_t i = 0; i < kFailureReasonNames.size(); ++i) {
            const auto reason = static_cast<FailureReason>(i);
            titles.insert(probeErrorTitle(reason, l));
            EXPECT_FALSE(probeErrorHint(reason, l).isEmpty());
            EXPECT_EQ(parseFailureReason(kFailureReasonNames[i]), reason);
        }
        EXPECT_EQ(titles.size(), static_cast<qsizetype>(kFailureReasonNames.size()));
        EXPECT_EQ(probeErrorHint(FailureReason::daemonStopped, l), probeErrorHint(FailureReason::unknown, l));
    }
    EXPECT_EQ(parseFailureReason("nonsense"), std::nullopt);
}

TEST(RunGuarded, ValueOrClassifiedFailure)
{
    const auto ok = runGuarded(u"x"_s, [] { return 7; });
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.value(), 7);
    const auto bad = runGuarded(u"quick_scan"_s, []() -> int { throw ProbeTimeoutException("late"); });
    ASSERT_FALSE(bad.isSuccess());
    EXPECT_EQ(bad.failure().reason(), FailureReason::timeout);
    EXPECT_EQ(bad.failure().detail(), u"quick_scan"_s);
}

} // namespace
} // namespace brenvik
