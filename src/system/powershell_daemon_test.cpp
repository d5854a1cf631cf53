#include "system/powershell_daemon.h"
#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <signal.h>
#include <variant>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::awaitFailure;
using testing::sleepFor;

class PowerShellDaemonTest : public testing::SimulatedHostTest {
protected:
    // Starts the process, so that timings measured afterwards leave the start out.
    static void warmUp(PowerShellDaemon& daemon)
    {
        ASSERT_EQ(await(daemon.run(QStringLiteral("'warm'"))), QStringLiteral("warm"));
    }

    QStringList stagingFolders() const
    {
        return QDir(tempFolder()).entryList({ QStringLiteral("brenvik_ps_*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

// Awaits a command and notes the order in which commands finished.
QCoro::Task<void> finishInto(QCoro::Task<QString> command, QStringList* finished)
{
    finished->append(co_await std::move(command));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FormatLogDuration, WritesHoursMinutesSecondsAndMicroseconds)
{
    EXPECT_EQ(formatLogDuration(20s), QStringLiteral("0:00:20.000000"));
    EXPECT_EQ(formatLogDuration(45s), QStringLiteral("0:00:45.000000"));
    EXPECT_EQ(formatLogDuration(300ms), QStringLiteral("0:00:00.300000"));
    EXPECT_EQ(formatLogDuration(0us), QStringLiteral("0:00:00.000000"));
    EXPECT_EQ(formatLogDuration(1h + 2min + 3s + 4us), QStringLiteral("1:02:03.000004"));
    EXPECT_EQ(formatLogDuration(26h), QStringLiteral("26:00:00.000000"));
}

TEST_F(PowerShellDaemonTest, ReturnsTheTrimmedOutputOrEmptyText)
{
    PowerShellDaemon daemon(host());
    EXPECT_EQ(await(daemon.run(QStringLiteral("'  hello  '"))), QStringLiteral("hello"));
    EXPECT_EQ(await(daemon.run(QStringLiteral("'a'; 'b'"))), QStringLiteral("a\r\nb"));
    EXPECT_EQ(await(daemon.run(QStringLiteral("$Nothing"))), QString());
}

TEST_F(PowerShellDaemonTest, CommandsAreStagedOnlyForLineFeedsAndNonAsciiText)
{
    struct Case {
        QString command;
        bool staged;
        QString output;
    };
    const Case cases[] = {
        { QStringLiteral("'plain'"), false, QStringLiteral("plain") },
        { QStringLiteral("'a';\r'b'"), false, QStringLiteral("a\r\nb") },
        { QStringLiteral("'a'\n'b'"), true, QStringLiteral("a\r\nb") },
        // Read without the byte-order mark, these would come back garbled.
        { QStringLiteral("'h\u00e9llo'"), true, QStringLiteral("h\u00e9llo") },
        { QStringLiteral("'\u0645\u0631\u062d\u0628\u0627'"), true, QStringLiteral("\u0645\u0631\u062d\u0628\u0627") },
    };
    for (const Case& c : cases) {
        PowerShellDaemon daemon(host());
        EXPECT_EQ(await(daemon.run(c.command)), c.output) << c.command.toStdString();
        EXPECT_EQ(daemon.stagingFolder().has_value(), c.staged) << c.command.toStdString();
    }
}

TEST_F(PowerShellDaemonTest, TheHostReceivesThePreambleAndFramedCommandsExactly)
{
    const QString record = tempFolder() + QStringLiteral("/stdin.txt");
    std::optional<QString> folder;
    {
        PowerShellDaemon daemon(host({ QStringLiteral("--sim-record=") + record }));
        EXPECT_EQ(await(daemon.run(QStringLiteral("'a'"))), QStringLiteral("a"));
        EXPECT_EQ(await(daemon.run(QStringLiteral("'\u00e9'"))), QStringLiteral("\u00e9"));
        folder = daemon.stagingFolder();
        EXPECT_EQ(await(daemon.run(QStringLiteral("'x';\r'y'"))), QStringLiteral("x\r\ny"));
    }
    ASSERT_TRUE(folder.has_value());
    const QString preamble = QStringLiteral(
        "try { [Console]::OutputEncoding = [System.Text.Encoding]::UTF8; [Console]::InputEncoding = "
        "[System.Text.Encoding]::UTF8 } catch {};$OutputEncoding = [System.Text.Encoding]::UTF8;$ProgressPreference = "
        "\"SilentlyContinue\";$WarningPreference = 'SilentlyContinue';$InformationPreference = "
        "'SilentlyContinue';$VerbosePreference = \"SilentlyContinue\";$DebugPreference = "
        "\"SilentlyContinue\";$ErrorActionPreference = 'Stop';");
    const QString lines = QStringList {
        preamble,
        QStringLiteral("'<<<BGN:c0>>>'; '<<<EOR:c0>>>'"),
        QStringLiteral("'<<<BGN:c1>>>'; try { 'a' } catch { '<<<ERR:c1>>>'; $_.Exception.Message }; '<<<EOR:c1>>>'"),
        QStringLiteral("'<<<BGN:c2>>>'; try { & '") + *folder
            + QStringLiteral("/c2.ps1' } catch { '<<<ERR:c2>>>'; $_.Exception.Message }; '<<<EOR:c2>>>'"),
        QStringLiteral("'<<<BGN:c3>>>'; try { 'x'; 'y' } catch { '<<<ERR:c3>>>'; $_.Exception.Message }; '<<<EOR:c3>>>'"),
        QStringLiteral("exit"),
    }.join(QStringLiteral("\r\n"));
    EXPECT_EQ(QString::fromUtf8(readAll(record)), lines + QStringLiteral("\r\n"));
}

TEST(DefaultPowerShellHost, IsTheSimulatedHostBesideTheProgramWithPowerShellsArguments)
{
    const PowerShellHost host = defaultPowerShellHost();
    EXPECT_TRUE(host.program.endsWith(QStringLiteral("/brenvik-simhost"))) << host.program.toStdString();
    EXPECT_EQ(host.arguments,
        (QStringList { QStringLiteral("-NoLogo"), QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
            QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"), QStringLiteral("-OutputFormat"), QStringLiteral("Text"),
            QStringLiteral("-Command"), QStringLiteral("-") }));
    EXPECT_FALSE(host.environment.has_value());
}

TEST_F(PowerShellDaemonTest, TheFirstCommandOfARunIsC1)
{
    PowerShellDaemon daemon(host());
    // The time-out starts once the process is ready, however long its start took.
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(daemon.run(QStringLiteral("Start-Sleep -Milliseconds 300"), 50ms)),
        "PowerShell command c1 timed out");
}

TEST_F(PowerShellDaemonTest, AStagedFileIsNamedAfterItsIdStartsWithABomAndIsDeletedAfterTheReply)
{
    PowerShellDaemon daemon(host());
    warmUp(daemon);
    const QString command = QStringLiteral("Start-Sleep -Milliseconds 300\n'caf\u00e9'");
    auto running = daemon.run(command);
    ASSERT_TRUE(daemon.stagingFolder().has_value()) << "staged before the command is sent";
    const QString file = *daemon.stagingFolder() + QStringLiteral("/c2.ps1");
    EXPECT_EQ(readAll(file), QByteArray("\xEF\xBB\xBF") + command.toUtf8());
    EXPECT_EQ(await(std::move(running)), QStringLiteral("caf\u00e9"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFileInfo(*daemon.stagingFolder()).isDir());
}

TEST_F(PowerShellDaemonTest, PowerShellErrorsCarryTheirMessageOnly)
{
    PowerShellDaemon daemon(host());
    EXPECT_EQ(awaitFailure<PowerShellException>(daemon.run(QStringLiteral("throw 'Access is denied.'"))), "Access is denied.");
    // What the command printed before it failed is not returned.
    EXPECT_EQ(awaitFailure<PowerShellException>(daemon.run(QStringLiteral("'partial'; throw 'boom'"))), "boom");
    EXPECT_EQ(await(daemon.run(QStringLiteral("'still fine'"))), QStringLiteral("still fine"));
}

TEST_F(PowerShellDaemonTest, ConcurrentCommandsRunOneAtATimeInCallOrder)
{
    const QString record = tempFolder() + QStringLiteral("/stdin.txt");
    PowerShellDaemon daemon(host({ QStringLiteral("--sim-record=") + record }));
    QStringList finished;
    auto first = finishInto(daemon.run(QStringLiteral("Start-Sleep -Milliseconds 300; 'first'")), &finished);
    auto second = finishInto(daemon.run(QStringLiteral("'second'")), &finished);
    auto third = finishInto(daemon.run(QStringLiteral("Start-Sleep -Milliseconds 50; 'third'")), &finished);
    await(std::move(third));
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(finished, (QStringList { QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third") }));
    const QStringList lines = QString::fromUtf8(readAll(record)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("'<<<BGN:c1>>>'; try { Start-Sleep -Milliseconds 300; 'first' }")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("'<<<BGN:c2>>>'; try { 'second' }")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("'<<<BGN:c3>>>'; try { Start-Sleep -Milliseconds 50; 'third' }")));
}

TEST_F(PowerShellDaemonTest, TimeOutWhileQueuedIsNeverSent)
{
    PowerShellDaemon daemon(host());
    warmUp(daemon);
    // The busy command ends seconds after the queued one's time-out, however loaded the machine.
    auto busy = daemon.run(QStringLiteral("Start-Sleep -Milliseconds 3000; 'busy'"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(
        awaitFailure<ProbeTimeoutException>(daemon.run(QStringLiteral("'queued'"), 500ms)), "PowerShell command c3 timed out");
    EXPECT_GE(clock.elapsed(), 490);
    EXPECT_LT(clock.elapsed(), 2500) << "failed at its own time-out, not when the busy command ended";
    EXPECT_TRUE(logs().contains(
        QStringLiteral("warning: PowerShell command c3 timed out after 0:00:00.500000 while queued behind c2 — never sent")));
    EXPECT_EQ(await(std::move(busy)), QStringLiteral("busy"));
    // The abandoned waiter left the queue: the next command gets the slot.
    EXPECT_EQ(await(daemon.run(QStringLiteral("'next'"), 5s)), QStringLiteral("next"));
}

TEST_F(PowerShellDaemonTest, TimeOutAfterSendingKeepsTheSlotUntilTheLateReply)
{
    PowerShellDaemon daemon(host());
    warmUp(daemon);
    // The late reply comes 1.5 s after the time-out, well within the hang grace (the time-out again).
    const QString slow = QStringLiteral("Start-Sleep -Milliseconds 4500\n'late'");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(daemon.run(slow, 3s)), "PowerShell command c2 timed out");
    EXPECT_LT(clock.elapsed(), 4500) << "failed at its time-out, not at the reply";
    EXPECT_TRUE(logs().contains(QStringLiteral("warning: PowerShell command c2 timed out after 0:00:03.000000 — wait "
                                               "abandoned, work continues in background (0 queued behind it)")));
    // The process may still read the script of a command it has not finished.
    EXPECT_TRUE(QFile::exists(*daemon.stagingFolder() + QStringLiteral("/c2.ps1")));

    EXPECT_EQ(await(daemon.run(QStringLiteral("'next'"), 10s)), QStringLiteral("next"));
    EXPECT_GE(clock.elapsed(), 4500) << "the next command waited for the late reply";
}

TEST_F(PowerShellDaemonTest, AHungCommandIsStoppedAfterItsGraceAndTheNextRunGetsAFreshProcess)
{
    PowerShellDaemon daemon(host());
    warmUp(daemon);
    const qint64 firstProcess = daemon.processId().value();

    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(daemon.run(QStringLiteral("Start-Sleep -Seconds 3600"), 300ms)),
        "PowerShell command c2 timed out");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(daemon.run(QStringLiteral("'queued'"), 5s)),
        "PowerShell daemon stopped: command c2 never answered");
    EXPECT_LT(clock.elapsed(), 4000) << "failed at the grace period, not at its own time-out";
    EXPECT_TRUE(logs().contains(QStringLiteral("warning: PowerShell command c2 still unanswered 0:00:00.300000 after "
                                               "its time-out — stopping the PowerShell process")));

    EXPECT_EQ(await(daemon.run(QStringLiteral("'fresh'"))), QStringLiteral("fresh"));
    EXPECT_NE(daemon.processId().value(), firstProcess);
}

TEST_F(PowerShellDaemonTest, ALongCommandIsAnsweredLateByTheSameProcessAndTheNextCommandRunsAfterIt)
{
    PowerShellDaemon daemon(host());
    warmUp(daemon);
    const qint64 process = daemon.processId().value();
    // Unmarked, it would be stopped 300 ms after its 300 ms time-out.
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(daemon.run(QStringLiteral("Start-Sleep -Milliseconds 1500; 'late'"), 300ms,
                  LongCommand { std::nullopt })),
        "PowerShell command c2 timed out");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(await(daemon.run(QStringLiteral("'queued'"), 10s)), QStringLiteral("queued"));
    EXPECT_GE(clock.elapsed(), 1000) << "ran only after the late reply";
    EXPECT_EQ(daemon.processId(), process);
    EXPECT_TRUE(logs().contains(QStringLiteral("warning: PowerShell command c2 timed out after 0:00:00.300000 — wait "
                                               "abandoned, work continues in background (0 queued behind it)")));
    EXPECT_TRUE(logs().contains(
        QStringLiteral("warning: PowerShell command c2 is a long command — the PowerShell process is not stopped for it")));
    EXPECT_FALSE(logs().join(u'\n').contains(QStringLiteral("stopping the PowerShell process")));
}

TEST_F(PowerShellDaemonTest, ALongCommandWithItsOwnLimitIsStoppedOnlyAfterThatLimit)
{
    PowerShellDaemon daemon(host());
    warmUp(daemon);
    const qint64 firstProcess = daemon.processId().value();
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(
                  daemon.run(QStringLiteral("Start-Sleep -Seconds 3600"), 300ms, LongCommand { std::chrono::milliseconds(1500) })),
        "PowerShell command c2 timed out");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(daemon.run(QStringLiteral("'queued'"), 10s)),
        "PowerShell daemon stopped: command c2 never answered");
    EXPECT_GE(clock.elapsed(), 1300) << "not at the usual grace of 300 ms";
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_TRUE(logs().contains(QStringLiteral("warning: PowerShell command c2 is a long command — the PowerShell process is "
                                               "stopped only if it is still unanswered 0:00:01.500000 after its time-out")));
    EXPECT_TRUE(logs().contains(QStringLiteral("warning: PowerShell command c2 still unanswered 0:00:01.500000 after "
                                               "its time-out — stopping the PowerShell process")));
    EXPECT_EQ(await(daemon.run(QStringLiteral("'fresh'"))), QStringLiteral("fresh"));
    EXPECT_NE(daemon.processId().value(), firstProcess);
}

TEST_F(PowerShellDaemonTest, AHostThatNeverAnswersIsStillStartedAndThenReplaced)
{
    PowerShellDaemon::Limits limits;
    limits.readiness = 1500ms;
    // Only the first process's readiness probe (c0) hangs.
    PowerShellDaemon daemon(host({ QStringLiteral("--sim-hang-on=<<<BGN:c0>>>") }), limits);
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(daemon.run(QStringLiteral("'x'"), 5s)),
        "PowerShell daemon stopped: command c0 never answered");
    EXPECT_TRUE(logs().contains(QStringLiteral(
        "warning: PowerShell daemon not ready after 0:00:01.500000: ProbeTimeoutException: PowerShell command c0 timed out")));
    EXPECT_EQ(await(daemon.run(QStringLiteral("'y'"))), QStringLiteral("y"));
}

TEST_F(PowerShellDaemonTest, KillingTheHostFailsPendingAndQueuedCommandsAndTheNextRunRestarts)
{
    PowerShellDaemon daemon(host());
    EXPECT_EQ(await(daemon.run(QStringLiteral("'up'"))), QStringLiteral("up"));
    const qint64 pid = daemon.processId().value();
    auto pending = daemon.run(QStringLiteral("Start-Sleep -Seconds 30"));
    auto queued = daemon.run(QStringLiteral("'queued'"));
    await(sleepFor(200ms));
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);

    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(std::move(pending)), "PowerShell daemon exited unexpectedly");
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(std::move(queued)), "PowerShell daemon exited unexpectedly");
    EXPECT_TRUE(logs().contains(QStringLiteral("warning: PowerShell daemon exited: -1")));
    EXPECT_EQ(await(daemon.run(QStringLiteral("'again'"))), QStringLiteral("again"));
    EXPECT_NE(daemon.processId().value(), pid);
}

TEST_F(PowerShellDaemonTest, RepliesEndInTheReplyOrADefinedFailure)
{
    using Outcome = std::variant<QString, std::string>; // the reply, or the message of DaemonNotRunningException
    struct Case {
        const char* name;
        QStringList hostArguments;
        Outcome expected;
    };
    const Case cases[] = {
        { "junk before the begin marker", { QStringLiteral("--sim-junk=noise <<<BGN:c9>>> <<<EOR:c1>>>") },
            QStringLiteral("answer") },
        { "split into 3-byte chunks", { QStringLiteral("--sim-chunk-bytes=3") }, QStringLiteral("answer") },
        { "line feeds only", { QStringLiteral("--sim-lf") }, QStringLiteral("answer") },
        { "delayed", { QStringLiteral("--sim-delay-ms=200") }, QStringLiteral("answer") },
        { "invalid UTF-8", { QStringLiteral("--sim-invalid-utf8-on='answer'") }, QStringLiteral("\uFFFD\uFFFD\uFFFD(answer") },
        { "host dies mid-reply", { QStringLiteral("--sim-die-on='answer'") },
            std::string("PowerShell daemon exited unexpectedly") },
    };
    for (const Case& c : cases) {
        PowerShellDaemon daemon(host(c.hostArguments));
        if (const auto* reply = std::get_if<QString>(&c.expected)) {
            EXPECT_EQ(await(daemon.run(QStringLiteral("'answer'"))), *reply) << c.name;
        } else {
            EXPECT_EQ(awaitFailure<DaemonNotRunningException>(daemon.run(QStringLiteral("'answer'"))),
                std::get<std::string>(c.expected))
                << c.name;
            EXPECT_EQ(await(daemon.run(QStringLiteral("'next'"))), QStringLiteral("next")) << c.name;
        }
    }
    EXPECT_TRUE(logs().contains(QStringLiteral("error: PS stdout error: invalid UTF-8, 3 sequence(s) replaced")));
}

TEST_F(PowerShellDaemonTest, DisposeFailsWaitingCommandsRemovesTheStagingFolderAndAllowsARestart)
{
    PowerShellDaemon daemon(host());
    EXPECT_EQ(await(daemon.run(QStringLiteral("'\u00fc'"))), QStringLiteral("\u00fc"));
    ASSERT_EQ(stagingFolders().size(), 1);
    auto waiting = daemon.run(QStringLiteral("Start-Sleep -Seconds 30"));
    await(sleepFor(100ms));
    await(daemon.dispose());
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(std::move(waiting)), "Daemon disposed");
    EXPECT_TRUE(stagingFolders().isEmpty());
    EXPECT_FALSE(daemon.processId().has_value());

    EXPECT_EQ(await(daemon.run(QStringLiteral("'\u00e4'"))), QStringLiteral("\u00e4"));
    EXPECT_EQ(stagingFolders().size(), 1);
}

TEST_F(PowerShellDaemonTest, DestroyingTheDaemonLeavesNoStagingFolder)
{
    {
        PowerShellDaemon daemon(host());
        EXPECT_EQ(await(daemon.run(QStringLiteral("'\u00fc'"))), QStringLiteral("\u00fc"));
        ASSERT_EQ(stagingFolders().size(), 1);
    }
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(PowerShellDaemonTest, StartRemovesStagingFoldersOlderThanADayOnly)
{
    const auto makeFolder = [this](const QString& name, std::chrono::hours age) {
        const QString path = tempFolder() + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
        std::filesystem::last_write_time(path.toStdString(), std::filesystem::file_time_type::clock::now() - age);
        return path;
    };
    const QString old = makeFolder(QStringLiteral("brenvik_ps_old"), 25h);
    const QString young = makeFolder(QStringLiteral("brenvik_ps_young"), 23h);
    const QString foreign = makeFolder(QStringLiteral("other_old"), 25h);
    QTemporaryDir outside;
    const QString linkTarget = outside.path() + QStringLiteral("/target");
    QDir().mkpath(linkTarget);
    ASSERT_TRUE(QFile::link(linkTarget, tempFolder() + QStringLiteral("/brenvik_ps_link")));

    PowerShellDaemon daemon(host());
    EXPECT_EQ(await(daemon.run(QStringLiteral("'started'"))), QStringLiteral("started"));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(linkTarget));
}

TEST_F(PowerShellDaemonTest, AVanishedStagingFolderIsCreatedAgain)
{
    PowerShellDaemon daemon(host());
    EXPECT_EQ(await(daemon.run(QStringLiteral("'\u00e9'"))), QStringLiteral("\u00e9"));
    const QString first = daemon.stagingFolder().value();
    ASSERT_TRUE(QDir(first).removeRecursively());
    EXPECT_EQ(await(daemon.run(QStringLiteral("'\u00e8'"))), QStringLiteral("\u00e8"));
    EXPECT_NE(daemon.stagingFolder().value(), first);
}

TEST_F(PowerShellDaemonTest, StagingFailsAfterTwoAttemptsWhenNoFolderCanBeMade)
{
    PowerShellDaemon daemon(host());
    EXPECT_EQ(await(daemon.run(QStringLiteral("'up'"))), QStringLiteral("up"));
    // Not even root can make a folder there.
    qputenv("TMPDIR", "/proc");
    const std::optional<std::string> message = awaitFailure<ScriptStagingException>(daemon.run(QStringLiteral("'\u00e9'")));
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, "could not stage the temporary script in /proc/brenvik_ps_XXXXXX");
    EXPECT_EQ(logs().filter(QStringLiteral("warning: Script dir vanished (")).size(), 2);
    // A failed staging does not hold the command slot.
    EXPECT_EQ(await(daemon.run(QStringLiteral("'after'"), 5s)), QStringLiteral("after"));
}

TEST_F(PowerShellDaemonTest, AHostThatCannotStartFailsEveryRunWithTheStartError)
{
    PowerShellDaemon daemon(PowerShellHost { tempFolder() + QStringLiteral("/no-such-host"), {}, std::nullopt });
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<std::string> message = awaitFailure<ProcessStartError>(daemon.run(QStringLiteral("'x'")));
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(message->find("no-such-host"), std::string::npos);
        EXPECT_FALSE(daemon.processId().has_value());
    }
}

TEST_F(PowerShellDaemonTest, IdsKeepGrowingAcrossRestarts)
{
    PowerShellDaemon daemon(host());
    EXPECT_EQ(await(daemon.run(QStringLiteral("'one'"))), QStringLiteral("one")); // probe c0, command c1
    await(daemon.dispose());
    // The new process's probe takes c2, so this command is c3.
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(daemon.run(QStringLiteral("Start-Sleep -Milliseconds 300"), 50ms)),
        "PowerShell command c3 timed out");
}

} // namespace
} // namespace brenvik
