#include "programs/pending_updates.h"

#include "system/failure.h"
#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {

void PrintTo(const PendingUpdatesResult& result, std::ostream* out)
{
    *out << "count " << result.count << " error " << (result.error ? static_cast<int>(*result.error) : -1);
    if (const auto* text = std::get_if<QString>(&result.detail)) {
        *out << " detail " << text->toStdString();
    }
}

namespace {

using namespace std::chrono_literals;
using testing::await;

PendingUpdatesResult counted(std::int64_t count)
{
    return { count, std::nullopt, {} };
}

PendingUpdatesResult failed(PendingUpdatesError error, std::variant<std::monostate, QString, std::exception_ptr> detail = {})
{
    return { 0, error, std::move(detail) };
}

TEST(PendingUpdatesReply, OnlyACountOrAnErrorTellsSomething)
{
    const std::pair<const char*, PendingUpdatesResult> cases[] = {
        { R"({"count": 0})", counted(0) },
        { R"({"count": 3})", counted(3) },
        { R"({"count": "3"})", counted(3) },
        { R"({"count": "1,204"})", counted(1204) },
        { R"({"count": 2.0, "error": ""})", counted(2) },
        { R"({"error": "Exception from HRESULT: 0x8024402C"})",
            failed(PendingUpdatesError::windowsRefused, QStringLiteral("Exception from HRESULT: 0x8024402C")) },
        { R"({"count": 4, "error": " 0x80240438 "})", failed(PendingUpdatesError::windowsRefused, QStringLiteral("0x80240438")) },
        // A reply that tells nothing is not the all-clear.
        { R"({})", failed(PendingUpdatesError::unexpectedResponse) },
        { R"({"count": null})", failed(PendingUpdatesError::unexpectedResponse) },
        { R"({"count": "many"})", failed(PendingUpdatesError::unexpectedResponse) },
        { R"({"updates": []})", failed(PendingUpdatesError::unexpectedResponse) },
        { R"([{"count": 3}])", failed(PendingUpdatesError::unexpectedResponse) },
        { R"(3)", failed(PendingUpdatesError::unexpectedResponse) },
        { R"(null)", failed(PendingUpdatesError::unexpectedResponse) },
    };
    for (const auto& [reply, expected] : cases) {
        EXPECT_EQ(readPendingUpdatesReply(Json::parse(reply)), expected) << reply;
    }
}

TEST(PendingUpdatesText, EachResultInBothLanguages)
{
    const EnglishLocalizations en;
    const ArabicLocalizations ar;
    struct Case {
        PendingUpdatesResult result;
        QString english;
        QString arabic;
    };
    const Case cases[] = {
        { counted(0), QStringLiteral("No pending updates"), QStringLiteral("لا توجد تحديثات معلّقة") },
        { counted(1), QStringLiteral("1 pending update — installing from Settings is recommended"),
            QStringLiteral("تحديث واحد معلّق — يُنصح بالتثبيت من الإعدادات") },
        { counted(3), QStringLiteral("3 pending updates — installing from Settings is recommended"),
            QStringLiteral("3 تحديثات معلّقة — يُنصح بالتثبيت من الإعدادات") },
        { failed(PendingUpdatesError::unexpectedResponse),
            QStringLiteral("Could not check for updates: Unexpected response from the update checker"),
            QStringLiteral("تعذّر البحث عن التحديثات: استجابة غير متوقعة من أداة فحص التحديثات") },
        { failed(PendingUpdatesError::windowsRefused, QStringLiteral("0x8024402C")),
            QStringLiteral("Could not check for updates: Windows refused the update check — the machine may be managed by WSUS or offline"),
            QStringLiteral("تعذّر البحث عن التحديثات: رفض ويندوز فحص التحديثات — قد يكون الجهاز مُداراً عبر WSUS أو غير متصل بالإنترنت") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pendingUpdatesText(c.result, en), c.english);
        EXPECT_EQ(pendingUpdatesText(c.result, ar), c.arabic);
    }

    applyLocale(QStringLiteral("en"));
    const PendingUpdatesResult timedOut
        = failed(PendingUpdatesError::probeFailed, std::make_exception_ptr(ProbeTimeoutException("PowerShell command c7 timed out")));
    EXPECT_EQ(pendingUpdatesText(timedOut, en),
        QStringLiteral("Could not check for updates: ") + describeProbeError(std::get<std::exception_ptr>(timedOut.detail)));
    EXPECT_TRUE(pendingUpdatesText(timedOut, en).startsWith(QStringLiteral("Could not check for updates: The operation took longer")))
        << pendingUpdatesText(timedOut, en).toStdString();
}

class PendingUpdatesTest : public testing::SimulatedHostTest { };

TEST_F(PendingUpdatesTest, TheShippedMachinesGiveACountZeroARefusalAndAnAnswerTooLate)
{
    struct Case {
        const char* machine;
        std::int64_t count;
        std::optional<PendingUpdatesError> error;
    };
    const Case cases[] = {
        { "healthy-laptop", 3, std::nullopt },
        { "desktop-no-battery", 0, std::nullopt },
        { "worn-laptop", 0, PendingUpdatesError::windowsRefused },
        // Its search answers after 95 s; a shorter limit shows the same outcome as 90 s would.
        { "dual-battery-laptop", 0, PendingUpdatesError::probeFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        qputenv("BRENVIK_SIM_MACHINE", c.machine);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon, testing::binDir());
        const PendingUpdatesResult result = await(checkPendingUpdates(service, 3s));
        EXPECT_EQ(result.count, c.count);
        EXPECT_EQ(result.error, c.error);
        if (c.error == PendingUpdatesError::probeFailed) {
            EXPECT_THROW(std::rethrow_exception(std::get<std::exception_ptr>(result.detail)), ProbeTimeoutException);
        }
    }
}

TEST_F(PendingUpdatesTest, TheCheckRunsOnlyWhenAskedAndShowsTheLastResultWhileRunning)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    writeProfileFile(QStringLiteral("scripts/probes/windows_update_check.replies.json"),
        R"({"sequence": [{"json": {"count": 2}}, {"error": "The update service is not running"}]})");
    PendingUpdatesNotifier notifier([&service] { return checkPendingUpdates(service); });
    EXPECT_EQ(notifier.state(), PendingUpdatesState {});
    EXPECT_TRUE(recordedRequests("script").empty()) << "nothing runs before a check is asked for";

    QCoro::Task<void> first = notifier.check();
    EXPECT_EQ(notifier.state(), (PendingUpdatesState { PendingUpdatesPhase::checking, std::nullopt }));
    await(std::move(first));
    EXPECT_EQ(notifier.state(), (PendingUpdatesState { PendingUpdatesPhase::done, counted(2) }));

    QCoro::Task<void> second = notifier.check();
    EXPECT_EQ(notifier.state(), (PendingUpdatesState { PendingUpdatesPhase::checking, counted(2) }));
    await(std::move(second));
    ASSERT_TRUE(notifier.state().result);
    EXPECT_EQ(notifier.state().phase, PendingUpdatesPhase::done);
    EXPECT_EQ(notifier.state().result->error, PendingUpdatesError::probeFailed);
    EXPECT_THROW(std::rethrow_exception(std::get<std::exception_ptr>(notifier.state().result->detail)), PowerShellException);
}

} // namespace
} // namespace brenvik
