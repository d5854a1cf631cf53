#include "rescue/handoff_start.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "rescue/restore_messages.h"
#include "system/probe_errors.h"
#include "rescue/restore_test_support.h"
#include "system/file_layer_test_support.h"
#include "system/system_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::kEnglish;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(HandoffPending, EmptiesTheFolderAndRecordsThePackageAndTheTime)
{
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("support/rescue_handoff"));
    QDir().mkpath(folder + QStringLiteral("/old"));
    QFile(folder + QStringLiteral("/result.json")).open(QIODevice::WriteOnly);

    const QDateTime now(QDate(2026, 8, 24), QTime(10, 30, 5, 120));
    const QString result = writeHandoffPending(folder, QStringLiteral("E:\\Ahmed’s backup"), now);
    EXPECT_EQ(result, QDir(folder).filePath(QStringLiteral("result.json")));
    EXPECT_FALSE(QFile::exists(result)) << "an old result must not be read as this run's";
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList { QStringLiteral("pending.json") });

    const QByteArray pending = readAll(QDir(folder).filePath(QStringLiteral("pending.json")));
    EXPECT_EQ(pending, QStringLiteral(R"({"packagePath":"E:\\Ahmed’s backup","startedAt":"2026-08-24T10:30:05.120"})").toUtf8());
    EXPECT_EQ(tryParseDate(QStringLiteral("2026-08-24T10:30:05.120")), now) << "the start-up read parses it back";
}

TEST(HandoffPending, TheStartUpReadWaitsFifteenMinutesForTheReport)
{
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("rescue_handoff"));
    const QDateTime started(QDate(2026, 8, 24), QTime(10, 30));
    writeHandoffPending(folder, QStringLiteral("E:\\Pkg"), started);
    EXPECT_EQ(readRescueHandoff(folder, started.addSecs(10 * 60)), std::nullopt);
    EXPECT_TRUE(QDir(folder).exists()) << "the installation may still be running";
    const std::optional<DisplayDriverRestoreResult> late = readRescueHandoff(folder, started.addSecs(16 * 60));
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->error, QStringLiteral("no_report"));
    EXPECT_EQ(late->packageFolder, QStringLiteral("E:\\Pkg"));
    EXPECT_FALSE(QDir(folder).exists());
}

TEST(HandoffPending, AFolderThatCannotBeMadeFails)
{
    QTemporaryDir root;
    QFile blocker(QDir(root.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_THROW(writeHandoffPending(blocker.fileName() + QStringLiteral("/rescue_handoff"), QStringLiteral("E:\\P"), QDateTime::currentDateTime()),
        FileSystemError);
}

TEST(HandoffScript, MarkPreludeInOrderThenTheAsset)
{
    const QString package = QStringLiteral("E:\\Ahmed's ‘new’ backup;\r\n$(calc)`");
    const ScriptParameters parameters {
        { QStringLiteral("ParentPid"), QStringLiteral("4242") },
        { QStringLiteral("InfList"), QStringLiteral(R"(["E:\\P\\drivers\\nv_dispi.inf"])") },
        { QStringLiteral("CleanupList"), QStringLiteral("[]") },
        { QStringLiteral("ResultFile"), QStringLiteral("C:\\Users\\O'Neil\\AppData\\Roaming\\Brenvik\\rescue_handoff\\result.json") },
        { QStringLiteral("PackageFolder"), package },
        { QStringLiteral("AppExe"), QStringLiteral("C:\\Program Files\\Brenvik\\brenvik.exe") },
    };
    const QByteArray bytes = handoffScriptBytes(parameters, QStringLiteral("Write-Output 'asset'\n"));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_EQ(text, buildPsVariablePrelude(parameters) + QStringLiteral("\nWrite-Output 'asset'\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("$ParentPid = '4242'"));
    EXPECT_EQ(lines[3], QStringLiteral("$ResultFile = 'C:\\Users\\O''Neil\\AppData\\Roaming\\Brenvik\\rescue_handoff\\result.json'"));
    EXPECT_EQ(lines[4], QStringLiteral("$PackageFolder = 'E:\\Ahmed''s ‘‘new’’ backup; $(calc)`'"))
        << "every single quote PowerShell knows is doubled and the line break is a blank";
    EXPECT_EQ(lines[5], QStringLiteral("$AppExe = 'C:\\Program Files\\Brenvik\\brenvik.exe'"));
    EXPECT_EQ(lines[6], QString());
}

TEST(DisplayDriverLauncher, StartsPowerShellByPathWithExactlyItsArguments)
{
    std::vector<ToolCommand> started;
    const DisplayDriverLauncher launcher([&](const ToolCommand& command) { started.push_back(command); });
    launcher.start(QStringLiteral("C:\\Users\\Omar\\AppData\\Roaming\\Brenvik\\rescue_handoff\\install_display.ps1"));
    ASSERT_EQ(started.size(), 1u);
    const QStringList expected { QStringLiteral("-NoLogo"), QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
        QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"), QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"),
        QStringLiteral("-File"), QStringLiteral("C:\\Users\\Omar\\AppData\\Roaming\\Brenvik\\rescue_handoff\\install_display.ps1") };
    EXPECT_TRUE(QDir::isAbsolutePath(started[0].program)) << "never a bare name";
    EXPECT_EQ(started[0], systemToolCommand(QStringLiteral("powershell"), expected));

    const DisplayDriverLauncher failing([](const ToolCommand&) { throw ProcessStartError("no such program"); });
    EXPECT_THROW(failing.start(QStringLiteral("x.ps1")), ProcessStartError);
}

class DetachedHandoffTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        // The stand-in of the hand-off script: it waits for the program, reports and starts it again.
        writeProfileFile(QStringLiteral("tools/powershell.json"), R"([
          { "args": ["-NoLogo", "-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-WindowStyle", "Hidden", "-File", "*"],
            "waitForProcess": "{{ParentPid}}", "waitLimitMs": 1500,
            "cases": [
              { "when": { "processEnded": "false" },
                "files": [{ "write": "{{ResultFile}}", "json": { "packageFolder": "{{PackageFolder}}", "error": "app_still_running" } }],
                "start": ["/usr/bin/touch", "{{AppExe}}"] },
              { "files": [{ "write": "{{ResultFile}}", "json": { "packageFolder": "{{PackageFolder}}", "results": [{ "exitCode": 0 }], "total": 1 } }],
                "start": ["/usr/bin/touch", "{{AppExe}}"] }
            ] } ])");
    }

    // Writes the script as the hand-off does and starts it detached.
    void launch(qint64 parentPid)
    {
        const ScriptParameters parameters { { QStringLiteral("ParentPid"), QString::number(parentPid) },
            { QStringLiteral("InfList"), QStringLiteral("[]") }, { QStringLiteral("CleanupList"), QStringLiteral("[]") },
            { QStringLiteral("ResultFile"), resultFile() }, { QStringLiteral("PackageFolder"), QStringLiteral("E:\\It’s mine") },
            { QStringLiteral("AppExe"), relaunched() } };
        const QString script = QDir(tempFolder()).filePath(QStringLiteral("install_display.ps1"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(handoffScriptBytes(parameters, QStringLiteral("# the asset\n")));
        file.close();
        DisplayDriverLauncher().start(script);
    }

    QString resultFile() const { return QDir(tempFolder()).filePath(QStringLiteral("result.json")); }
    QString relaunched() const { return QDir(tempFolder()).filePath(QStringLiteral("relaunched")); }
};

TEST_F(DetachedHandoffTest, TheStandInWaitsForTheProgramThenReportsAndStartsItAgain)
{
    QProcess program;
    program.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(program.waitForStarted());
    launch(program.processId());

    // While the program runs nothing is reported.
    QTest::qWait(400);
    EXPECT_FALSE(QFile::exists(resultFile()));
    program.kill();
    program.waitForFinished();

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(relaunched()); }, 10000));
    EXPECT_EQ(Json::parse(readAll(resultFile()).toStdString()),
        Json::parse(R"({"packageFolder":"E:\\It’s mine","results":[{"exitCode":0}],"total":1})"));
    const std::vector<Json> tools = recordedRequests("tool");
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0]["tool"], "powershell");
}

TEST_F(DetachedHandoffTest, TheHealthyLaptopInstallsBothDriversAndTheProgramReadsItsReport)
{
    copyProfile(QStringLiteral("healthy-laptop"));
    const QString folder = QDir(tempFolder()).filePath(QStringLiteral("rescue_handoff"));
    const QString marker = QDir(tempFolder()).filePath(QStringLiteral("reopened"));
    const QString program = QDir(tempFolder()).filePath(QStringLiteral("brenvik"));
    QFile executable(program);
    ASSERT_TRUE(executable.open(QIODevice::WriteOnly));
    executable.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    executable.close();
    executable.setPermissions(executable.permissions() | QFileDevice::ExeOwner);

    QProcess running;
    running.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(running.waitForStarted());
    const QString resultFile = writeHandoffPending(folder, QStringLiteral("E:\\Brenvik_Rescue_20260824_1030"), QDateTime::currentDateTime());
    const ScriptParameters parameters { { QStringLiteral("ParentPid"), QString::number(running.processId()) },
        { QStringLiteral("InfList"), QStringLiteral(R"(["E:\\Brenvik_Rescue_20260824_1030\\drivers\\igd.inf"])") },
        { QStringLiteral("CleanupList"), QStringLiteral("[]") }, { QStringLiteral("ResultFile"), resultFile },
        { QStringLiteral("PackageFolder"), QStringLiteral("E:\\Brenvik_Rescue_20260824_1030") }, { QStringLiteral("AppExe"), program } };
    const QString script = QDir(folder).filePath(QStringLiteral("install_display.ps1"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(handoffScriptBytes(parameters, QStringLiteral("# the asset\n")));
    file.close();
    DisplayDriverLauncher().start(script);
    // The program closes; the stand-in then installs, reports and opens it again.
    running.kill();
    running.waitForFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 15000));

    const std::optional<DisplayDriverRestoreResult> result = readRescueHandoff(folder, QDateTime::currentDateTime());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->packageFolder, QStringLiteral("E:\\Brenvik_Rescue_20260824_1030"));
    EXPECT_EQ(displayRestoreResultText(*result, &kEnglish),
        QStringLiteral("Graphics driver installed (2 of 2). Restart the computer to finish the installation."));
    EXPECT_FALSE(QDir(folder).exists()) << "the start-up read removes the folder";
}

TEST_F(DetachedHandoffTest, AProgramThatDoesNotEndIsReportedStillRunning)
{
    launch(QCoreApplication::applicationPid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(relaunched()); }, 10000));
    EXPECT_EQ(Json::parse(readAll(resultFile()).toStdString())["error"], "app_still_running");
}

class DisplayHandoffStartTest : public testing::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_VideoController.json"),
            R"([{"PNPDeviceID": "PCI\\VEN_10DE&DEV_1F95&SUBSYS_1\\4&1"}])");
        handoff = QDir(tempFolder()).filePath(QStringLiteral("support/rescue_handoff"));
    }

    // Runs the hand-off; the failure's message, or none when it started.
    std::optional<std::string> run(std::function<void(const QString&)> start)
    {
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon, testing::binDir());
        try {
            testing::await(startDisplayHandoff(handoff, QStringLiteral("C:\\Pkg"), service, std::make_shared<SystemFileLayer>(),
                testing::markedSealing(), std::move(start), HandoffProcess { 4242, QStringLiteral("C:\\Brenvik\\brenvik.exe"), now }));
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::nullopt;
    }

    QString handoff;
    const QDateTime now { QDate(2026, 8, 24), QTime(10, 30) };
};

TEST_F(DisplayHandoffStartTest, WritesTheScriptWithItsParametersAndStartsIt)
{
    put(QStringLiteral("C:\\Pkg\\drivers\\nv\\nv_dispi.inf.bvx"), "SEAL; PCI\\VEN_10DE&DEV_1F95&SUBSYS_2");
    put(QStringLiteral("C:\\Pkg\\drivers\\igd\\igd.inf"), "Class=Display");
    put(QStringLiteral("C:\\Pkg\\drivers\\net\\e1d.inf.bvx"), "SEALClass=Net");
    QStringList started;
    ASSERT_EQ(run([&](const QString& script) { started << script; }), std::nullopt);

    const QString script = QDir(handoff).filePath(QStringLiteral("install_display.ps1"));
    EXPECT_EQ(started, QStringList { QDir::toNativeSeparators(script) });
    const ScriptParameters expected {
        { QStringLiteral("ParentPid"), QStringLiteral("4242") },
        { QStringLiteral("InfList"), QStringLiteral(R"(["C:\\Pkg\\drivers\\igd\\igd.inf","C:\\Pkg\\drivers\\nv\\nv_dispi.inf"])") },
        { QStringLiteral("CleanupList"), QStringLiteral(R"(["C:\\Pkg\\drivers\\nv\\nv_dispi.inf"])") },
        { QStringLiteral("ResultFile"), QDir::toNativeSeparators(QDir(handoff).filePath(QStringLiteral("result.json"))) },
        { QStringLiteral("PackageFolder"), QStringLiteral("C:\\Pkg") },
        { QStringLiteral("AppExe"), QStringLiteral("C:\\Brenvik\\brenvik.exe") },
    };
    QFile asset(testing::binDir() + QStringLiteral("/assets/scripts/actions/rescue_restore_display.ps1"));
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    EXPECT_EQ(readAll(script), handoffScriptBytes(expected, QString::fromUtf8(asset.readAll())));
    EXPECT_TRUE(QFile::exists(QDir(handoff).filePath(QStringLiteral("pending.json"))));
    EXPECT_EQ(contents(QStringLiteral("C:\\Pkg\\drivers\\nv\\nv_dispi.inf")), QByteArray("; PCI\\VEN_10DE&DEV_1F95&SUBSYS_2"))
        << "the plain copy waits for the script";
}

TEST_F(DisplayHandoffStartTest, EveryFailureLeavesNoCopyAndNoHandoffBehind)
{
    const struct Case {
        const char* name;
        QByteArray sealedDisplay;
        bool startFails;
        std::string message;
    } cases[] = {
        { "tampered sealed graphics driver", "BVX1 altered Class=Display", false, "Authentication failed" },
        { "the start fails", "SEALClass=Display", true, "cannot start powershell" },
        { "nothing to install", "SEALClass=Net", false, "no display drivers in C:\\Pkg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(QStringLiteral("C:\\Pkg\\drivers\\a.inf.bvx"), c.sealedDisplay);
        const std::optional<std::string> failure = run([&](const QString&) {
            if (c.startFails) {
                throw ProcessStartError("cannot start powershell");
            }
        });
        EXPECT_EQ(failure, c.message);
        EXPECT_FALSE(exists(QStringLiteral("C:\\Pkg\\drivers\\a.inf")));
        EXPECT_FALSE(QFileInfo::exists(handoff));
    }
}

} // namespace
} // namespace brenvik
