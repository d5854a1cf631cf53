#include "system/probe_errors.h"
#include "system/system_query_service.h"
#include "system/system_test_support.h"
#include "system/win32/drives.h"
#include "system/win32/environment_variables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::awaitFailure;

template <typename F> std::string invalidArgumentOf(F&& call)
{
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "no error";
}

TEST(CimQueryText, IsBuiltExactly)
{
    struct Case {
        QString built;
        QString expected;
    };
    const Case cases[] = {
        { buildCimQuery(QStringLiteral("Win32_Battery"), { QStringLiteral("A"), QStringLiteral("B") }, std::nullopt,
              QStringLiteral("root\\cimv2")),
            QStringLiteral("@(Get-CimInstance -ClassName 'Win32_Battery' | Select-Object A,B ) | ConvertTo-Json -Depth 8 "
                           "-Compress") },
        { buildCimQuery(QStringLiteral("MSAcpi_ThermalZoneTemperature"), {}, std::nullopt, QStringLiteral("root\\wmi")),
            QStringLiteral("@(Get-CimInstance -Namespace 'root\\wmi' -ClassName 'MSAcpi_ThermalZoneTemperature' ) | "
                           "ConvertTo-Json -Depth 8 -Compress") },
        { buildCimQuery(QStringLiteral("Win32_LogicalDisk"), { QStringLiteral("Size") }, QStringLiteral("DeviceID='C:'"),
              QStringLiteral("root\\cimv2")),
            QStringLiteral("@(Get-CimInstance -ClassName 'Win32_LogicalDisk' -Filter 'DeviceID=''C:''' | Select-Object Size "
                           ") | ConvertTo-Json -Depth 8 -Compress") },
        { buildCimQuery(
              QStringLiteral("Win32_UserAccount"), {}, QStringLiteral("Name='O\u2019Neil'"), QStringLiteral("root\\cimv2")),
            QStringLiteral("@(Get-CimInstance -ClassName 'Win32_UserAccount' -Filter 'Name=''O\u2019\u2019Neil''' ) | "
                           "ConvertTo-Json -Depth 8 -Compress") },
        { buildCimFirstQuery(QStringLiteral("Win32_ComputerSystem"), { QStringLiteral("Model") }, std::nullopt),
            QStringLiteral("$r = @(Get-CimInstance -ClassName 'Win32_ComputerSystem' | Select-Object Model ) ; if ($r.Count "
                           "-gt 0) { $r[0] | ConvertTo-Json -Depth 8 -Compress } else { 'null' }") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST(CimQueryText, RejectsPropertiesThatAreNotPlainNames)
{
    for (const QString& name : { QStringLiteral("A B"), QStringLiteral("1x"), QStringLiteral(""), QStringLiteral("a-b"),
             QStringLiteral("Name;Remove-Item") }) {
        const std::string message = invalidArgumentOf([&] {
            buildCimQuery(
                QStringLiteral("Win32_Battery"), { QStringLiteral("Name"), name }, std::nullopt, QStringLiteral("root\\cimv2"));
        });
        EXPECT_NE(message.find("not a CIM property name"), std::string::npos) << message;
        EXPECT_NE(message.find(name.toStdString()), std::string::npos) << message;
    }
}

TEST(ParameterPrelude, SetsOneStringVariablePerParameterInOrder)
{
    EXPECT_EQ(buildPsVariablePrelude({ { QStringLiteral("SetupPath"), QStringLiteral("C:\\x\\y.exe") },
                  { QStringLiteral("TimeoutMs"), QStringLiteral("120000") } }),
        QStringLiteral("$SetupPath = 'C:\\x\\y.exe'\n$TimeoutMs = '120000'\n"));
    EXPECT_EQ(buildPsVariablePrelude({ { QStringLiteral("_v2"), QStringLiteral("a\r\nb\rc\nd") } }),
        QStringLiteral("$_v2 = 'a b c d'\n"));
    EXPECT_EQ(buildPsVariablePrelude({ { QStringLiteral("Who"), QStringLiteral("it's \u2018x\u2019") } }),
        QStringLiteral("$Who = 'it''s \u2018\u2018x\u2019\u2019'\n"));
    EXPECT_EQ(buildPsVariablePrelude({}), QString());
}

TEST(ParameterPrelude, ValuesFromTheRegistryAreMadeOneLine)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("OneDrive"), QStringLiteral("OneDrive") },
        { QStringLiteral("  Teams \r\n"), QStringLiteral("Teams") },
        { QStringLiteral("a\r\n\r\nb\nc\rd"), QStringLiteral("a b c d") },
        { QStringLiteral("tab\tstays  two blanks"), QStringLiteral("tab\tstays  two blanks") },
        { QStringLiteral("\n\r"), QString() },
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(oneLineParameter(value), expected) << value.toStdString();
    }
}

TEST(ParameterPrelude, RejectsNamesThatAreNotPlainNames)
{
    for (const QString& name : { QStringLiteral("1x"), QStringLiteral("a-b"), QStringLiteral(""), QStringLiteral("a b") }) {
        EXPECT_EQ(invalidArgumentOf([&] {
            buildPsVariablePrelude({ { name, QStringLiteral("v") } });
        }),
            "Invalid PS variable name: " + name.toStdString());
    }
}

TEST(OneLineScriptValue, MakesEveryRunOfLineBreaksOneBlankThenTrims)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("Contoso\r\n\r\nUpdater"), QStringLiteral("Contoso Updater") },
        { QStringLiteral("a\rb\nc\r\nd"), QStringLiteral("a b c d") },
        { QStringLiteral("\r\n  Zoom  \n"), QStringLiteral("Zoom") },
        { QStringLiteral("tab\there"), QStringLiteral("tab\there") },
        { QStringLiteral("\n\r\n"), QString() },
        { QStringLiteral("برنامج\nعربي"), QStringLiteral("برنامج عربي") },
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(oneLineScriptValue(value), expected);
    }
    // The prelude makes each line break one blank and trims nothing.
    EXPECT_EQ(buildPsVariablePrelude({ { QStringLiteral("Name"), QStringLiteral(" a\r\n\r\nb ") } }), QStringLiteral("$Name = ' a  b '\n"));
}

class SystemQueryServiceTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_LogicalDisk.json"), R"([
            {"DeviceID": "C:", "DriveType": 3, "VolumeName": "Windows", "Size": 511101496320},
            {"DeviceID": "D:", "DriveType": 2, "VolumeName": "O’Brien's stick", "Size": 31004295168},
            {"DeviceID": "E:", "DriveType": 5, "VolumeName": null, "Size": null}
        ])");
        writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_Battery.json"), R"([{"Name": "Pack", "Status": "OK"}])");
        writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_Fan.json"), "[]");
        writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_Odd.json"), "[5]");
        writeProfileFile(QStringLiteral("cim/root/wmi/MSAcpi_ThermalZoneTemperature.json"),
            R"([{"InstanceName": "TZ00", "CurrentTemperature": 3010}])");
        writeProfileFile(QStringLiteral("cim/root/wmi/MSStorageDriver_FailurePredictStatus.error"), "Access denied ");
        writeProfileFile(QStringLiteral("commands.json"), R"([
            {"command": "'empty'", "output": ""},
            {"command": "'broken json'", "output": "{\"a\": "},
            {"command": "'one value'", "output": "42"}
        ])");
    }

    // A temporary asset root with the given scripts; the host is told to take
    // them as the shipped ones.
    QString writeAssets(const QList<QPair<QString, QByteArray>>& scripts)
    {
        const QString root = tempFolder() + QStringLiteral("/app");
        for (const auto& [path, content] : scripts) {
            const QString file = root + QLatin1Char('/') + path;
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        return root;
    }

    PowerShellHost hostWithAssets(const QString& root) const
    {
        return host({ QStringLiteral("--sim-assets=") + root + QStringLiteral("/assets/scripts") });
    }
};

QStringList deviceIds(const std::vector<Json>& instances)
{
    QStringList ids;
    for (const Json& instance : instances) {
        ids.append(toQString(instance.value("DeviceID", std::string("?"))));
    }
    return ids;
}

TEST_F(SystemQueryServiceTest, QueryCimReturnsEveryInstanceWithTheRequestedProperties)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    const std::vector<Json> disks
        = await(service.queryCim(QStringLiteral("Win32_LogicalDisk"), { QStringLiteral("DeviceID"), QStringLiteral("Size") }));
    ASSERT_EQ(disks.size(), 3u);
    EXPECT_EQ(disks[0], Json::parse(R"({"DeviceID": "C:", "Size": 511101496320})"));
    EXPECT_EQ(disks[2], Json::parse(R"({"DeviceID": "E:", "Size": null})"));

    const std::vector<Json> whole = await(service.queryCim(QStringLiteral("Win32_Battery"), {}));
    ASSERT_EQ(whole.size(), 1u) << "a single instance becomes a one-item list";
    EXPECT_EQ(whole[0], Json::parse(R"({"Name": "Pack", "Status": "OK"})"));

    EXPECT_TRUE(await(service.queryCim(QStringLiteral("Win32_Fan"), { QStringLiteral("Name") })).empty());
}

TEST_F(SystemQueryServiceTest, FiltersAndNamespacesReachTheHostIntact)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    const QStringList properties { QStringLiteral("DeviceID") };
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        { QStringLiteral("DeviceID='C:'"), { QStringLiteral("C:") } },
        { QStringLiteral("DriveType = 3 OR DriveType = 5"), { QStringLiteral("C:"), QStringLiteral("E:") } },
        { QStringLiteral("VolumeName = 'O\u2019Brien\\'s stick'"), { QStringLiteral("D:") } },
        { QStringLiteral("VolumeName IS NULL"), { QStringLiteral("E:") } },
        { QStringLiteral("VolumeName LIKE 'win%'"), { QStringLiteral("C:") } },
        { QStringLiteral("DeviceID='Z:'"), {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deviceIds(await(service.queryCim(QStringLiteral("Win32_LogicalDisk"), properties, c.filter))), c.expected)
            << c.filter.toStdString();
    }
    const std::vector<Json> zones = await(service.queryCim(QStringLiteral("MSAcpi_ThermalZoneTemperature"),
        { QStringLiteral("CurrentTemperature") }, std::nullopt, QStringLiteral("root\\wmi")));
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]["CurrentTemperature"], 3010);
}

TEST_F(SystemQueryServiceTest, QueryCimFirstGivesTheFirstInstanceOrNone)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    const std::optional<Json> first = await(service.queryCimFirst(
        QStringLiteral("Win32_LogicalDisk"), { QStringLiteral("VolumeName") }, QStringLiteral("DriveType <> 3")));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, Json::parse(R"({"VolumeName": "O’Brien's stick"})"));
    EXPECT_EQ(await(service.queryCimFirst(QStringLiteral("Win32_Fan"), {})), std::nullopt);
    EXPECT_EQ(awaitFailure<FormatError>(service.queryCimFirst(QStringLiteral("Win32_Odd"), {})),
        "Expected object from CIM single query");
}

TEST_F(SystemQueryServiceTest, FailuresReachTheCallerAsTheyCame)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    EXPECT_EQ(awaitFailure<PowerShellException>(service.queryCim(
                  QStringLiteral("MSStorageDriver_FailurePredictStatus"), {}, std::nullopt, QStringLiteral("root\\wmi"))),
        "Access denied");
    const auto missing = awaitFailure<PowerShellException>(service.queryCim(QStringLiteral("Win32_Nothing"), {}));
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find("has no answer for"), std::string::npos) << *missing;
    EXPECT_EQ(awaitFailure<PowerShellException>(
                  service.queryCim(QStringLiteral("Win32_LogicalDisk"), {}, QStringLiteral("DeviceID = = 'C:'"))),
        "Invalid query");
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(service.runJson(QStringLiteral("Start-Sleep -Milliseconds 400"), false, 100ms)),
        "PowerShell command c4 timed out");
}

TEST_F(SystemQueryServiceTest, RunJsonDecodesOrReportsTheReply)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    EXPECT_EQ(awaitFailure<FormatError>(service.runJson(QStringLiteral("'empty'"))), "Empty response from PowerShell");
    EXPECT_EQ(await(service.runJson(QStringLiteral("'empty'"), true)), Json::array());
    EXPECT_EQ(await(service.runJson(QStringLiteral("'one value'"), true)), Json::parse("[42]"));
    EXPECT_EQ(await(service.runJson(QStringLiteral("'one value'"))), Json(42));
    EXPECT_EQ(await(service.runJson(QStringLiteral("'null'"))), Json(nullptr));
    EXPECT_TRUE(awaitFailure<FormatError>(service.runJson(QStringLiteral("'broken json'"))).has_value());
}

TEST_F(SystemQueryServiceTest, AnInvalidNameSendsNothing)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    EXPECT_THROW(await(service.queryCim(QStringLiteral("Win32_Battery"), { QStringLiteral("Bad Name") })), std::invalid_argument);
    EXPECT_THROW(await(service.runScript(QStringLiteral("assets/scripts/probes/x.ps1"), { { QStringLiteral("1x"), {} } })),
        std::invalid_argument);
    EXPECT_FALSE(daemon.processId().has_value()) << "the PowerShell process was not even started";
}

TEST_F(SystemQueryServiceTest, RunScriptSendsTheParametersAsStringVariables)
{
    // Not a shipped script for the host: it runs the text itself and prints the variable.
    const QString root = writeAssets({ { QStringLiteral("assets/scripts/probes/echo.ps1"), "$Reply\r\n" } });
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, root);
    const Json reply = await(service.runScript(QStringLiteral("assets/scripts/probes/echo.ps1"),
        { { QStringLiteral("Unused"), QStringLiteral("x") },
            { QStringLiteral("Reply"), QStringLiteral("{\"name\": \"O'Brien\r\nX\"}") } }));
    EXPECT_EQ(reply, Json::parse(R"({"name": "O'Brien X"})"));
}

TEST_F(SystemQueryServiceTest, ShippedScriptsAreAnsweredFromTheProfile)
{
    const QString root = writeAssets({
        { QStringLiteral("assets/scripts/probes/probe_one.ps1"),
            "\xEF\xBB\xBF# probe one\r\n@{ ok = $true } | ConvertTo-Json\r\n" },
        { QStringLiteral("assets/scripts/actions/act.ps1"), "# act\n'x'\n" },
        { QStringLiteral("assets/scripts/probes/silent.ps1"), "# silent\n" },
    });
    writeProfileFile(QStringLiteral("scripts/probes/probe_one.json"), R"({"ok": true, "where": "<profile>"})");
    writeProfileFile(QStringLiteral("scripts/actions/act.error"), "The operation requires elevation.\n");
    writeProfileFile(QStringLiteral("scripts/probes/silent.txt"), "");
    PowerShellDaemon daemon(hostWithAssets(root));
    SystemQueryService service(daemon, root);

    EXPECT_EQ(await(service.runScript(QStringLiteral("assets/scripts/probes/probe_one.ps1"))),
        Json::parse(R"({"ok": true, "where": "<profile>"})"));
    EXPECT_EQ(await(service.runScript(
                  QStringLiteral("assets/scripts/probes/probe_one.ps1"), { { QStringLiteral("Mode"), QStringLiteral("full") } })),
        Json::parse(R"({"ok": true, "where": "<profile>"})"));
    EXPECT_EQ(awaitFailure<PowerShellException>(service.runScript(QStringLiteral("assets/scripts/actions/act.ps1"),
                  { { QStringLiteral("TimeoutMs"), QStringLiteral("120000") } }, 150s)),
        "The operation requires elevation.");
    EXPECT_EQ(awaitFailure<FormatError>(service.runScript(QStringLiteral("assets/scripts/probes/silent.ps1"))),
        "Empty response from PowerShell");
    EXPECT_TRUE(awaitFailure<PathNotFoundError>(service.runScript(QStringLiteral("assets/scripts/probes/none.ps1"))).has_value());
}

TEST_F(SystemQueryServiceTest, AScriptAssetIsReadOnce)
{
    const QString root = writeAssets({ { QStringLiteral("assets/scripts/probes/echo.ps1"), "$Reply\n" } });
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, root);
    const ScriptParameters parameters { { QStringLiteral("Reply"), QStringLiteral("[1]") } };
    EXPECT_EQ(await(service.runScript(QStringLiteral("assets/scripts/probes/echo.ps1"), parameters)), Json::parse("[1]"));
    QFile changed(root + QStringLiteral("/assets/scripts/probes/echo.ps1"));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("'[2]'\n");
    changed.close();
    EXPECT_EQ(await(service.runScript(QStringLiteral("assets/scripts/probes/echo.ps1"), parameters)), Json::parse("[1]"));
}

// The simulated host's reply rules, state, record and sandbox, as the program meets them.
class SimulatedMachineTest : public SystemQueryServiceTest {
protected:
    void SetUp() override
    {
        SystemQueryServiceTest::SetUp();
        m_root = writeAssets({
            { QStringLiteral("assets/scripts/probes/brightness.ps1"), "# brightness\n" },
            { QStringLiteral("assets/scripts/actions/set_brightness.ps1"), "# set brightness\n" },
            { QStringLiteral("assets/scripts/probes/wifi_key.ps1"), "# wifi key\n" },
            { QStringLiteral("assets/scripts/actions/export_wifi.ps1"), "# export wifi\n" },
        });
        writeProfileFile(QStringLiteral("windows.json"), R"json({
            "environment": {"TEMP": "C:\\Users\\Omar\\AppData\\Local\\Temp"},
            "drives": {"C:": {"folder": "C", "fileSystem": "NTFS"},
                       "E:": {"folder": "E", "fileSystem": "FAT32", "type": "removable", "removable": true}}})json");
    }

    PowerShellHost machineHost() const { return hostWithAssets(m_root); }
    QString m_root;
};

TEST_F(SimulatedMachineTest, ParametersChooseTheReplyAndReachTheRecordAsTheyWereGiven)
{
    writeProfileFile(QStringLiteral("scripts/probes/wifi_key.replies.json"), R"({"cases": [
        {"when": {"ProfileName": "\u0627\u0644\u0628\u064a\u062a \u2018Home\u2019 O'Brien"}, "json": {"key": "s3cret"}},
        {"when": {"ProfileName": "*"}, "json": {"key": null}}]})");
    PowerShellDaemon daemon(machineHost());
    SystemQueryService service(daemon, m_root);
    const QString asset = QStringLiteral("assets/scripts/probes/wifi_key.ps1");
    const QString name = QStringLiteral("\u0627\u0644\u0628\u064a\u062a \u2018Home\u2019 O'Brien");
    EXPECT_EQ(await(service.runScript(asset, { { QStringLiteral("ProfileName"), name } })), Json::parse(R"({"key": "s3cret"})"));
    EXPECT_EQ(await(service.runScript(asset, { { QStringLiteral("ProfileName"), QStringLiteral("Office") } })),
        Json::parse(R"({"key": null})"));
    // The prelude puts a line break as a space.
    await(service.runScript(asset, { { QStringLiteral("ProfileName"), QStringLiteral("two\r\nlines") } }));

    const std::vector<Json> scripts = recordedRequests("script");
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0],
        Json({ { "kind", "script" }, { "script", asset.toStdString() },
            { "parameters", { { "ProfileName", name.toStdString() } } } }));
    EXPECT_EQ(scripts[2]["parameters"], Json({ { "ProfileName", "two lines" } }));
}

TEST_F(SimulatedMachineTest, AValueOneScriptSetsIsReadByTheNextAndASequenceOutlivesTheProcess)
{
    writeProfileFile(QStringLiteral("state.json"), R"({"brightness": 70})");
    writeProfileFile(QStringLiteral("scripts/actions/set_brightness.replies.json"),
        R"({"set": {"brightness": "{{Level}}"}, "json": {"ok": true}})");
    writeProfileFile(QStringLiteral("scripts/probes/brightness.replies.json"), R"({"json": {"level": "{{state:brightness}}"}})");
    writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_PnPEntity.replies.json"), R"({"sequence": [
        {"json": [{"Name": "Hub"}]}, {"json": [{"Name": "Hub"}, {"Name": "USB stick"}]}]})");
    PowerShellDaemon daemon(machineHost());
    SystemQueryService service(daemon, m_root);
    const QString read = QStringLiteral("assets/scripts/probes/brightness.ps1");
    EXPECT_EQ(await(service.runScript(read)), Json::parse(R"({"level": 70})"));
    EXPECT_EQ(await(service.runScript(QStringLiteral("assets/scripts/actions/set_brightness.ps1"),
                  { { QStringLiteral("Level"), QStringLiteral("35") } })),
        Json::parse(R"({"ok": true})"));
    EXPECT_EQ(await(service.runScript(read)), Json::parse(R"({"level": "35"})"));

    const QStringList name { QStringLiteral("Name") };
    EXPECT_EQ(await(service.queryCim(QStringLiteral("Win32_PnPEntity"), name)).size(), 1u);
    // A new PowerShell process: the run's state is in the sandbox, not in the process.
    await(daemon.dispose());
    EXPECT_EQ(await(service.queryCim(QStringLiteral("Win32_PnPEntity"), name)).size(), 2u);
    EXPECT_EQ(await(service.queryCim(QStringLiteral("Win32_PnPEntity"), name)).size(), 2u);
    EXPECT_EQ(await(service.runScript(read)), Json::parse(R"({"level": "35"})"));
}

TEST_F(SimulatedMachineTest, OneHangingScriptOutlivesItsTimeOutWhileTheNextCommandQueuesBehindIt)
{
    writeProfileFile(QStringLiteral("scripts/probes/brightness.replies.json"), R"({"sequence": [
        {"hang": true}, {"delayMs": 300, "json": {"level": 50}}]})");
    PowerShellDaemon daemon(machineHost());
    SystemQueryService service(daemon, m_root);
    EXPECT_EQ(await(daemon.run(QStringLiteral("'warm'"))), QStringLiteral("warm"));
    const QString read = QStringLiteral("assets/scripts/probes/brightness.ps1");
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(service.runScript(read, {}, 300ms)), "PowerShell command c2 timed out");
    EXPECT_EQ(awaitFailure<DaemonNotRunningException>(service.runJson(QStringLiteral("'queued'"), false, 10s)),
        "PowerShell daemon stopped: command c2 never answered");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(await(service.runScript(read, {}, 10s)), Json::parse(R"({"level": 50})"));
    EXPECT_GE(clock.elapsed(), 300);
}

TEST_F(SimulatedMachineTest, ALongScriptKeepsTheProcessPastItsGrace)
{
    writeProfileFile(QStringLiteral("scripts/actions/set_brightness.replies.json"), R"({"delayMs": 1200, "json": {"ok": true}})");
    PowerShellDaemon daemon(machineHost());
    SystemQueryService service(daemon, m_root);
    EXPECT_EQ(await(daemon.run(QStringLiteral("'warm'"))), QStringLiteral("warm"));
    const qint64 process = daemon.processId().value();
    EXPECT_EQ(awaitFailure<ProbeTimeoutException>(service.runScript(QStringLiteral("assets/scripts/actions/set_brightness.ps1"),
                  { { QStringLiteral("Level"), QStringLiteral("40") } }, 200ms, LongCommand { std::nullopt })),
        "PowerShell command c2 timed out");
    EXPECT_EQ(await(service.runJson(QStringLiteral("'[1]'"), false, 10s)), Json::parse("[1]"));
    EXPECT_EQ(daemon.processId(), process);
}

TEST_F(SimulatedMachineTest, FilesAScriptWritesAreFilesOfTheProgramsFileLayer)
{
    writeProfileFile(QStringLiteral("wifi-home.xml"), "<WLANProfile>Home</WLANProfile>");
    writeProfileFile(QStringLiteral("scripts/actions/export_wifi.replies.json"), R"({"files": [
        {"write": "{{Folder}}\\Wi-Fi-Home.xml", "from": "wifi-home.xml"},
        {"write": "{{env:TEMP}}\\export.log", "text": "exported to {{Folder}}"}], "json": {"count": 1}})");
    PowerShellDaemon daemon(machineHost());
    SystemQueryService service(daemon, m_root);
    EXPECT_EQ(await(service.runScript(QStringLiteral("assets/scripts/actions/export_wifi.ps1"),
                  { { QStringLiteral("Folder"), QStringLiteral("E:\\Rescue\\wifi") } })),
        Json::parse(R"({"count": 1})"));

    const std::optional<std::filesystem::path> exported = win32::fileSystemPath(u"E:\\Rescue\\wifi\\Wi-Fi-Home.xml");
    ASSERT_TRUE(exported.has_value());
    QFile file(QString::fromStdString(exported->string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<WLANProfile>Home</WLANProfile>"));
    EXPECT_TRUE(QString::fromStdString(exported->string()).startsWith(sandboxFolder()));

    const std::u16string temp = win32::environmentVariable(u"TEMP").value();
    const std::optional<std::filesystem::path> log = win32::fileSystemPath(temp + u"\\export.log");
    ASSERT_TRUE(log.has_value());
    QFile logFile(QString::fromStdString(log->string()));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(logFile.readAll(), QByteArray("exported to E:\\Rescue\\wifi"));
}

} // namespace
} // namespace brenvik
