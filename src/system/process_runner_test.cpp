#include "base/json.h"
#include "system/probe_errors.h"
#include "system/process_runner.h"
#include "system/system_test_support.h"
#include "system/system_tools.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::awaitFailure;
using testing::sleepFor;

class ProcessRunnerTest : public testing::SimulatedHostTest { };

TEST_F(ProcessRunnerTest, SystemToolsGoToTheSimulatedHostAndAbsolutePathsAsGiven)
{
    const QStringList arguments { QStringLiteral("/batteryreport"), QStringLiteral("a b") };
    struct Case {
        QString executable;
        QString tool;
    };
    const Case cases[] = {
        { QStringLiteral("powercfg"), QStringLiteral("powercfg") },
        { QStringLiteral("POWERCFG.EXE"), QStringLiteral("powercfg") },
        { QStringLiteral("nvidia-smi"), QStringLiteral("nvidia-smi") },
        { QStringLiteral("explorer.exe"), QStringLiteral("explorer") },
        { QStringLiteral("pnputil"), QStringLiteral("pnputil") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(systemToolCommand(c.executable, arguments),
            (ToolCommand { simhost(), QStringList { QStringLiteral("tool"), c.tool } + arguments }))
            << c.executable.toStdString();
    }
    EXPECT_EQ(systemToolCommand(QStringLiteral("/usr/bin/env"), arguments),
        (ToolCommand { QStringLiteral("/usr/bin/env"), arguments }));
    for (const QString& unknown : { QStringLiteral("cmd"), QStringLiteral("./powercfg"), QStringLiteral("sh") }) {
        EXPECT_THROW(systemToolCommand(unknown, {}), ProcessStartError) << unknown.toStdString();
    }
}

TEST(WindowsToolPath, IsAbsoluteInTheMachinesWindowsFolders)
{
    const WindowsFolders folders { QStringLiteral("D:\\WINNT\\System32"), QStringLiteral("D:\\WINNT") };
    struct Case {
        QString executable;
        QString path;
    };
    const Case cases[] = {
        { QStringLiteral("powershell.exe"), QStringLiteral("D:\\WINNT\\System32\\WindowsPowerShell\\v1.0\\powershell.exe") },
        { QStringLiteral("powercfg"), QStringLiteral("D:\\WINNT\\System32\\powercfg.exe") },
        { QStringLiteral("nvidia-smi"), QStringLiteral("D:\\WINNT\\System32\\nvidia-smi.exe") },
        { QStringLiteral("EXPLORER.EXE"), QStringLiteral("D:\\WINNT\\explorer.exe") },
        { QStringLiteral("pnputil"), QStringLiteral("D:\\WINNT\\System32\\pnputil.exe") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsToolPath(c.executable, folders), c.path) << c.executable.toStdString();
    }
    EXPECT_THROW(windowsToolPath(QStringLiteral("cmd"), folders), ProcessStartError);
    EXPECT_THROW(windowsToolPath(QStringLiteral("powercfg"), WindowsFolders {}), ProcessStartError);
}

TEST_F(ProcessRunnerTest, ReturnsExitCodeAndStandardOutputOnly)
{
    writeProfileFile(QStringLiteral("tools/nvidia-smi.json"), R"([
        {"args": ["--query-gpu=temperature.gpu", "--format=csv,noheader,nounits"], "stdout": "52\r\n"},
        {"args": ["-L"], "stderr": "NVIDIA-SMI has failed\r\n", "exitCode": 9}
    ])");
    EXPECT_EQ(await(runProcess(QStringLiteral("nvidia-smi"),
                  { QStringLiteral("--query-gpu=temperature.gpu"), QStringLiteral("--format=csv,noheader,nounits") })),
        (ProcessOutput { 0, QStringLiteral("52\r\n") }));
    EXPECT_EQ(await(runProcess(QStringLiteral("nvidia-smi"), { QStringLiteral("-L") })), (ProcessOutput { 9, QString() }));
}

TEST_F(ProcessRunnerTest, ArgumentsArriveUnchanged)
{
    writeProfileFile(QStringLiteral("tools/explorer.json"), R"([{"args": ["*"], "exitCode": 1}])");
    const QString argument = QStringLiteral("/select,C:\\Users\\Ana Mar\u00eda\\\"quoted\" 'x'.txt");
    EXPECT_EQ(await(runProcess(QStringLiteral("explorer.exe"), { argument })).exitCode, 1);
    EXPECT_EQ(recordedRequests(),
        std::vector<Json> { Json({ { "kind", "tool" }, { "tool", "explorer" }, { "args", { argument.toStdString() } } }) });
}

TEST_F(ProcessRunnerTest, AProgramStillRunningAtTheLimitIsKilled)
{
    const QString written = tempFolder() + QStringLiteral("/report.xml");
    writeProfileFile(QStringLiteral("report.xml"), "<BatteryReport/>");
    writeProfileFile(QStringLiteral("tools/powercfg.json"), R"([
        {"args": ["/batteryreport", "/output", "*", "/xml"], "delayMs": 3000, "writeFile": {"arg": 2, "from": "report.xml"}}
    ])");
    QElapsedTimer clock;
    clock.start();
    const auto message = awaitFailure<DeadlineError>(runProcess(QStringLiteral("powercfg"),
        { QStringLiteral("/batteryreport"), QStringLiteral("/output"), written, QStringLiteral("/xml") }, 300ms));
    EXPECT_LT(clock.elapsed(), 2500) << "killed at the limit, not left to finish";
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("powercfg"), std::string::npos);
    // Had it only been abandoned, it would write the report after its delay.
    await(sleepFor(3300ms));
    EXPECT_FALSE(QFile::exists(written));
}

TEST_F(ProcessRunnerTest, AProgramThatFinishesInTimeDoesItsWork)
{
    const QString written = tempFolder() + QStringLiteral("/report.xml");
    writeProfileFile(QStringLiteral("report.xml"), "<BatteryReport/>");
    writeProfileFile(QStringLiteral("tools/powercfg.json"), R"([
        {"args": ["/batteryreport", "/output", "*", "/xml"], "delayMs": 100, "writeFile": {"arg": 2, "from": "report.xml"},
         "stdout": "Battery life report saved to file path report.xml.\r\n"}
    ])");
    const ProcessOutput output = await(runProcess(QStringLiteral("powercfg"),
        { QStringLiteral("/batteryreport"), QStringLiteral("/output"), written, QStringLiteral("/xml") }));
    EXPECT_EQ(output.exitCode, 0);
    EXPECT_TRUE(output.stdoutText.startsWith(QStringLiteral("Battery life report saved")));
    EXPECT_TRUE(QFile::exists(written));
}

TEST_F(ProcessRunnerTest, AProgramThatCannotStartThrowsTheStartError)
{
    EXPECT_TRUE(awaitFailure<ProcessStartError>(runProcess(tempFolder() + QStringLiteral("/missing.exe"), {})).has_value());
    EXPECT_TRUE(awaitFailure<ProcessStartError>(runProcess(QStringLiteral("cmd"), { QStringLiteral("/c") })).has_value());
}

} // namespace
} // namespace brenvik
