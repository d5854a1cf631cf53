#include "hwtest/brightness_service.h"

#include "system/probe_errors.h"
#include "testing/test_support.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <variant>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::await;

const QString kRead
    = u"$b = Get-CimInstance -Namespace root/wmi -ClassName WmiMonitorBrightness -ErrorAction SilentlyContinue; if ($b) { @($b)[0].CurrentBrightness } else { -1 }"_s;

QString setCommand(const char* level)
{
    return u"$m = Get-CimInstance -Namespace root/wmi -ClassName WmiMonitorBrightnessMethods; if ($m) { Invoke-CimMethod -InputObject @($m)[0] -MethodName WmiSetBrightness -Arguments @{ Timeout = 1; Brightness = "_s
        + QLatin1String(level) + u" } | Out-Null; 'OK' } else { 'UNSUPPORTED' }"_s;
}

// A PowerShell process that answers from a list, one reply a command, each
// after a turn of the event loop as the real one does; it notes every command
// when it is sent.
class FakeShell {
public:
    using Reply = std::variant<QString, std::exception_ptr>;

    std::deque<Reply> replies;
    QStringList sent;

    BrightnessService::CommandRunner runner()
    {
        return [this](QString command) -> QCoro::Task<QString> {
            sent << command;
            Reply reply = replies.empty() ? Reply(u"no reply left"_s) : replies.front();
            if (!replies.empty()) {
                replies.pop_front();
            }
            QTimer turn;
            turn.setSingleShot(true);
            turn.start(0);
            co_await turn;
            if (const auto* error = std::get_if<std::exception_ptr>(&reply)) {
                std::rethrow_exception(*error);
            }
            co_return std::get<QString>(reply);
        };
    }
};

FakeShell::Reply failing(const char* message)
{
    return std::make_exception_ptr(ProbeTimeoutException(message));
}

TEST(BrightnessService, ReadsALevelFrom0To100AndNothingElse)
{
    const struct {
        const char* name;
        FakeShell::Reply reply;
        std::optional<int> level;
    } cases[] = {
        { "a level", u"40"_s, 40 },
        { "with the line end PowerShell writes", u" 75\r\n"_s, 75 },
        { "lowest", u"0"_s, 0 },
        { "highest", u"100"_s, 100 },
        { "no WMI brightness", u"-1"_s, std::nullopt },
        { "above 100", u"101"_s, std::nullopt },
        { "text", u"Get-CimInstance : Invalid class"_s, std::nullopt },
        { "not whole", u"40.5"_s, std::nullopt },
        { "empty", QString(), std::nullopt },
        { "a failed command", failing("timed out"), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        shell.replies = { c.reply };
        BrightnessService service(shell.runner());
        EXPECT_EQ(await(service.readBrightness()), c.level);
        EXPECT_EQ(shell.sent, QStringList { kRead });
    }
}

TEST(BrightnessService, SetsAClampedLevelAndTrustsOnlyAnOk)
{
    const struct {
        const char* name;
        int level;
        const char* sentLevel;
        FakeShell::Reply reply;
        bool result;
    } cases[] = {
        { "a level", 40, "40", u"OK"_s, true },
        { "below 0", -5, "0", u"OK\r\n"_s, true },
        { "above 100", 150, "100", u"OK"_s, true },
        { "no WMI brightness", 100, "100", u"UNSUPPORTED"_s, false },
        { "no answer", 70, "70", QString(), false },
        { "a failed command", 70, "70", failing("Daemon disposed"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        shell.replies = { c.reply };
        BrightnessService service(shell.runner());
        EXPECT_EQ(await(service.setBrightness(c.level)), c.result);
        EXPECT_EQ(shell.sent, QStringList { setCommand(c.sentLevel) });
    }
}

TEST(BrightnessService, BoostSetsFullBrightnessAlsoWhenNothingWasRead)
{
    const struct {
        const char* name;
        FakeShell::Reply read;
        std::optional<int> before;
    } cases[] = {
        { "a level", u"40"_s, 40 },
        { "no WMI brightness", u"-1"_s, std::nullopt },
        { "a failed read", failing("timed out"), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        shell.replies = { c.read, u"OK"_s };
        BrightnessService service(shell.runner());
        EXPECT_EQ(await(service.boostToMax()), c.before);
        EXPECT_EQ(shell.sent, (QStringList { kRead, setCommand("100") }));
    }
}

TEST(BrightnessService, RestoreLeftAtOnceStillFollowsTheBoost)
{
    FakeShell shell;
    shell.replies = { u"40"_s, u"OK"_s, u"OK"_s };
    BrightnessService service(shell.runner());
    // The page is left before the boost has even read the level.
    QCoro::Task<std::optional<int>> boost = service.boostToMax();
    await(service.restore(std::move(boost)));
    EXPECT_EQ(shell.sent, (QStringList { kRead, setCommand("100"), setCommand("40") }));
}

TEST(BrightnessService, NothingIsRestoredWhenNoLevelWasRead)
{
    FakeShell shell;
    shell.replies = { u"-1"_s, u"UNSUPPORTED"_s };
    BrightnessService service(shell.runner());
    await(service.restore(service.boostToMax()));
    EXPECT_EQ(shell.sent, (QStringList { kRead, setCommand("100") }));
}

} // namespace
} // namespace brenvik
