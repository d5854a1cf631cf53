// The daemon against a real PowerShell: PowerShell 7 started with the
// arguments and preamble of powershell.exe. Where PowerShell 7 behaves
// otherwise than Windows PowerShell 5.1, the test says so.
#include "system/powershell_daemon.h"
#include "system/probe_errors.h"
#include "system/system_query_service.h"
#include "system/system_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <signal.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::awaitFailure;
using testing::sleepFor;

// BRENVIK_PWSH names PowerShell 7 (scripts/test.sh sets it, empty where no
// dotnet exists); without it, the copy scripts/setup.sh installs into the
// checkout, else `pwsh` on the search path.
QString findPwsh()
{
    if (qEnvironmentVariableIsSet("BRENVIK_PWSH")) {
        return qEnvironmentVariable("BRENVIK_PWSH");
    }
    const QString installed = testing::sourceDir() + QStringLiteral("/.tools/pwsh/pwsh");
    if (QFileInfo(installed).isExecutable()) {
        return installed;
    }
    return QStandardPaths::findExecutable(QStringLiteral("pwsh"));
}

class PowerShellDaemonOnPwsh : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        testing::SimulatedHostTest::SetUp();
        m_pwsh = findPwsh();
        if (m_pwsh.isEmpty() || !QFileInfo(m_pwsh).isExecutable()) {
            GTEST_SKIP() << "PowerShell 7 not found (BRENVIK_PWSH, .tools/pwsh from scripts/setup.sh, or pwsh on the "
                            "search path); scripts/setup.sh installs it where dotnet exists";
        }
    }

    PowerShellHost pwshHost() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No telemetry or update check at start: both would reach the network.
        environment.insert(QStringLiteral("POWERSHELL_TELEMETRY_OPTOUT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("POWERSHELL_UPDATECHECK"), QStringLiteral("Off"));
        return PowerShellHost { m_pwsh, powerShellArguments(), environment };
    }

    QString m_pwsh;
};

// Waits generously: a loaded two-core machine starts PowerShell slowly.
constexpr auto kGenerous = 60s;

TEST_F(PowerShellDaemonOnPwsh, StartsWithTheReadinessProbeAndFramesEachReply)
{
    PowerShellDaemon daemon(pwshHost());
    // Windows PowerShell 5.1 starts its output with a byte-order mark once the
    // preamble set UTF-8; PowerShell 7 writes none. Either way nothing of it
    // reaches a reply: the mark comes before the first begin marker.
    EXPECT_EQ(await(daemon.run(QStringLiteral("'  hello  '"), kGenerous)), QStringLiteral("hello"));
    // Lines end as the platform ends them: LF here, CR LF on Windows.
    EXPECT_EQ(await(daemon.run(QStringLiteral("'a'; 'b'"))).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        QStringLiteral("a\nb"));
    EXPECT_EQ(await(daemon.run(QStringLiteral("$Nothing"))), QString());
    // Marker text of another id inside a reply is just text.
    EXPECT_EQ(await(daemon.run(QStringLiteral("'<<<EOR:c0>>> and <<<ERR:c9>>>'"))), QStringLiteral("<<<EOR:c0>>> and <<<ERR:c9>>>"));
    // ConvertTo-Json past its depth: PowerShell 7 warns, 5.1 does not; the
    // preamble silences the warning, so the reply is the JSON alone on both.
    EXPECT_EQ(await(daemon.run(QStringLiteral("@{ a = @{ b = @{ c = @{ d = 1 } } } } | ConvertTo-Json -Compress"))),
        QStringLiteral(R"({"a":{"b":{"c":"System.Collections.Hashtable"}}})"));
    EXPECT_TRUE(logs().filter(QStringLiteral("PS stderr")).isEmpty()) << logs().join(u'\n').toStdString();
}

TEST_F(PowerShellDaemonOnPwsh, TheTimeOutOfTheFirstCommandStartsOnceThePowerShellIsReady)
{
    PowerShellDaemon daemon(pwshHost());
    // PowerShell takes far longer than 300 ms to start; the readiness probe
    // (c0) waits for it, and only then does the command's own time count.
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(daemon.run(QStringLiteral("Start-Sleep -Milliseconds 1500"), 300ms)),
        "PowerShell command c1 timed out");
    EXPECT_TRUE(daemon.processId().has_value());
}

TEST_F(PowerShellDaemonOnPwsh, AFailedCommandGivesTheExceptionsMessage)
{
    PowerShellDaemon daemon(pwshHost());
    EXPECT_EQ(awaitFailure<PowerShellException>(daemon.run(QStringLiteral("throw 'Access is denied.'"), kGenerous)),
        "Access is denied.");
    EXPECT_EQ(awaitFailure<PowerShellException>(daemon.run(QStringLiteral("'partial'; throw 'boom'"))), "boom");

    // The error record texts differ: 5.1 says "is not recognized as the name
    // of a cmdlet, function, script file, or operable program", 7 "as a name
    // of a cmdlet, function, script file, or executable program".
    const std::optional<std::string> unknown
        = awaitFailure<PowerShellException>(daemon.run(QStringLiteral("Get-NoSuchThing -Force")));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->rfind("The term 'Get-NoSuchThing' is not recognized as ", 0), 0u) << *unknown;
    EXPECT_NE(unknown->find("cmdlet, function, script file, or "), std::string::npos) << *unknown;
    // .NET's own message follows PowerShell's frame: 5.1 "Input string was not
    // in a correct format.", 7 "The input string 'x' was not in a correct format."
    const std::optional<std::string> parse = awaitFailure<PowerShellException>(daemon.run(QStringLiteral("[int]::Parse('x')")));
    ASSERT_TRUE(parse.has_value());
    EXPECT_EQ(parse->rfind("Exception calling \"Parse\" with \"1\" argument(s): ", 0), 0u) << *parse;

    EXPECT_EQ(await(daemon.run(QStringLiteral("'still fine'"))), QStringLiteral("still fine"));
}

TEST_F(PowerShellDaemonOnPwsh, ParametersOfAStagedScriptReachItAsLiteralText)
{
    const QString assets = tempFolder() + QStringLiteral("/assets");
    const QString marker = tempFolder() + QStringLiteral("/executed");
    ASSERT_TRUE(QDir().mkpath(assets + QStringLiteral("/assets/scripts/probes")));
    QFile script(assets + QStringLiteral("/assets/scripts/probes/echo.ps1"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The first bytes of its own staged file show the byte-order mark.
    script.write("[ordered]@{ Value = $Value; Empty = $Empty; Mark = (([IO.File]::ReadAllBytes($PSCommandPath) | "
                 "Select-Object -First 3) -join ',') } | ConvertTo-Json -Compress\n");
    script.close();

    const QString value = QStringLiteral("\u0641\u0646\u064a ' \u2018 \u2019 \u201a \u201b $HOME `n `$x ; exit\r\n")
        + QStringLiteral("$(Set-Content -LiteralPath '") + marker + QStringLiteral("' -Value x)\n$(whoami) ''");
    PowerShellDaemon daemon(pwshHost());
    SystemQueryService query(daemon, assets);
    const Json reply = await(query.runScript(QStringLiteral("assets/scripts/probes/echo.ps1"),
        { { QStringLiteral("Value"), value }, { QStringLiteral("Empty"), QString() } }, kGenerous));

    // Line breaks become blanks in the prelude; everything else arrives as it was.
    QString expected = value;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    EXPECT_EQ(QString::fromStdString(reply.value("Value", std::string())), expected);
    EXPECT_EQ(reply.value("Empty", std::string("missing")), "");
    EXPECT_EQ(reply.value("Mark", std::string()), "239,187,191");
    EXPECT_FALSE(QFile::exists(marker)) << "a $(...) in a parameter was run";
}

TEST_F(PowerShellDaemonOnPwsh, JsonEscapesDifferButDecodeToTheSameText)
{
    PowerShellDaemon daemon(pwshHost());
    SystemQueryService query(daemon);
    // 5.1 writes <, >, & and ' as \u003c, \u003e, \u0026 and \u0027; 7 writes them as they are.
    const QString raw = await(daemon.run(QStringLiteral("@{ t = \"<a href='x'>&\" } | ConvertTo-Json -Compress"), kGenerous));
    EXPECT_TRUE(raw == QStringLiteral(R"({"t":"<a href='x'>&"})")
        || raw == QStringLiteral(R"({"t":"\u003ca href=\u0027x\u0027\u003e\u0026"})"))
        << raw.toStdString();
    const Json decoded = await(query.runJson(QStringLiteral("@{ t = \"<a href='x'>&\" } | ConvertTo-Json -Compress")));
    EXPECT_EQ(decoded.value("t", std::string()), "<a href='x'>&");
}

TEST_F(PowerShellDaemonOnPwsh, AReplyOfOneMegabyteArrivesWhole)
{
    PowerShellDaemon daemon(pwshHost());
    const QString reply = await(daemon.run(QStringLiteral("'x' * 1MB"), kGenerous));
    EXPECT_EQ(reply.size(), 1024 * 1024);
    EXPECT_EQ(reply.count(u'x'), 1024 * 1024);
    EXPECT_EQ(await(daemon.run(QStringLiteral("'after'"))), QStringLiteral("after"));
}

TEST_F(PowerShellDaemonOnPwsh, ACommandThatOutlivesItsTimeOutHoldsTheQueueUntilItsLateReply)
{
    PowerShellDaemon daemon(pwshHost());
    ASSERT_EQ(await(daemon.run(QStringLiteral("'warm'"), kGenerous)), QStringLiteral("warm"));
    // The slow command answers once the test lets it, after its time-out but
    // well within the hang grace (the time-out again), so the process is kept.
    const QString release = tempFolder() + QStringLiteral("/release");
    auto slow = daemon.run(QStringLiteral("while (-not (Test-Path -LiteralPath '") + release
            + QStringLiteral("')) { Start-Sleep -Milliseconds 50 }; 'late'"),
        5s);
    auto shortWait = daemon.run(QStringLiteral("'never sent'"), 500ms);
    auto patient = daemon.run(QStringLiteral("'next'"), kGenerous);

    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(std::move(shortWait)), "PowerShell command c3 timed out");
    EXPECT_TRUE(logs().contains(
        QStringLiteral("warning: PowerShell command c3 timed out after 0:00:00.500000 while queued behind c2 — never sent")));
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(std::move(slow)), "PowerShell command c2 timed out");
    QFile flag(release);
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();
    EXPECT_EQ(await(std::move(patient)), QStringLiteral("next")) << "the queued command got the slot after the late reply";
    EXPECT_EQ(await(daemon.run(QStringLiteral("'after'"))), QStringLiteral("after"));
}

TEST_F(PowerShellDaemonOnPwsh, DeathOfTheProcessFailsWaitingCommandsAndTheNextRunRestarts)
{
    PowerShellDaemon daemon(pwshHost());
    ASSERT_EQ(await(daemon.run(QStringLiteral("'up'"), kGenerous)), QStringLiteral("up"));
    const qint64 pid = daemon.processId().value();
    auto pending = daemon.run(QStringLiteral("Start-Sleep -Seconds 30"), kGenerous);
    auto queued = daemon.run(QStringLiteral("'queued'"), kGenerous);
    await(sleepFor(300ms));
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(std::move(pending)), "PowerShell daemon exited unexpectedly");
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(std::move(queued)), "PowerShell daemon exited unexpectedly");

    EXPECT_EQ(await(daemon.run(QStringLiteral("'again'"), kGenerous)), QStringLiteral("again"));
    EXPECT_NE(daemon.processId().value(), pid);
    // A command that ends the process itself fails the same way.
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(daemon.run(QStringLiteral("[Environment]::Exit(3)"))),
        "PowerShell daemon exited unexpectedly");
    EXPECT_TRUE(logs().contains(QStringLiteral("warning: PowerShell daemon exited: 3")));
    EXPECT_EQ(await(daemon.run(QStringLiteral("'third'"), kGenerous)), QStringLiteral("third"));
}

TEST_F(PowerShellDaemonOnPwsh, InvalidUtf8FromANativeCommandIsReplacedAndLogged)
{
    PowerShellDaemon daemon(pwshHost());
    // A native command's output that PowerShell 7 does not capture goes to
    // standard output byte for byte.
    EXPECT_EQ(await(daemon.run(QStringLiteral("& /usr/bin/printf '\\377\\376(answer'"), kGenerous)),
        QStringLiteral("\uFFFD\uFFFD(answer"));
    EXPECT_EQ(logs().filter(QStringLiteral("error: PS stdout error: invalid UTF-8, ")).size(), 1) << logs().join(u'\n').toStdString();
    // Captured, PowerShell decodes it itself and writes the replacement characters as UTF-8.
    EXPECT_EQ(await(daemon.run(QStringLiteral("$x = & /usr/bin/printf '\\377(captured'; $x"))), QStringLiteral("\uFFFD(captured"));
    EXPECT_EQ(logs().filter(QStringLiteral("error: PS stdout error: invalid UTF-8, ")).size(), 1);
}

} // namespace
} // namespace brenvik
