#include "simulated_run_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <cstdio>
#include <set>

namespace simhost {
namespace {

namespace fs = std::filesystem;

class MachineRunTest : public SimulatedRunTest {
protected:
    void SetUp() override
    {
        SimulatedRunTest::SetUp();
        writeProfileFile("windows.json", R"json({
            "environment": {"LOCALAPPDATA": "C:\\Users\\Omar\\AppData\\Local", "TEMP": "C:\\Users\\Omar\\AppData\\Local\\Temp",
                            "ProgramFiles(x86)": "C:\\Program Files (x86)"},
            "drives": {"C:": {"folder": "C", "fileSystem": "NTFS", "sizeBytes": 1000, "freeBytes": 500},
                       "E:": {"folder": "usb", "fileSystem": "FAT32", "type": "removable", "removable": true}}})json");
        writeProfileFile("sandbox/C/Users/Omar/AppData/Local/Temp/junk.tmp", "junk");
        writeProfileFile("sandbox/C/Users/Omar/AppData/Local/Temp/old/cache.bin", "old");
        writeProfileFile("wifi/home.xml", "<WLANProfile/>");
        writeAsset("actions/run.ps1", "'run'\n");
    }

    fs::path onDrive(const std::string& relative) const { return sandbox() / relative; }

    std::vector<std::string> errorsOf(const Parameters& parameters)
    {
        PowerShellSession host = session();
        return runScript(host, "actions/run.ps1", parameters).errors;
    }
};

TEST_F(MachineRunTest, AReplyCreatesCopiesMovesAndDeletesFilesOfTheSandbox)
{
    writeProfileFile("scripts/actions/run.replies.json", R"({"files": [
        {"write": "{{ExportFolder}}\\Wi-Fi-Home.xml", "from": "wifi/home.xml"},
        {"mkdir": "{{Quarantine}}"},
        {"move": "{{env:TEMP}}\\junk.tmp", "to": "{{Quarantine}}\\1_junk.tmp"},
        {"write": "{{Quarantine}}\\manifest.json", "json": {"items": ["{{env:TEMP}}\\junk.tmp"]}},
        {"copy": "{{env:LOCALAPPDATA}}\\Temp\\old", "to": "E:\\Backup\\old"},
        {"delete": "{{env:temp}}\\OLD"},
        {"write": "{{Progress}}", "text": "done {{ExportFolder}}"}
    ], "json": {"ok": true}})");
    PowerShellSession host = session();
    const LineResult result = runScript(host, "actions/run.ps1",
        { { "ExportFolder", "E:\\Rescue\\wifi" }, { "Quarantine", "C:\\ProgramData\\Brenvik\\Quarantine\\run1" },
            { "Progress", (temp() / "progress.txt").string() } });
    EXPECT_EQ(result.output, std::vector<std::string> { R"({"ok":true})" });
    EXPECT_TRUE(result.errors.empty()) << result.errors.at(0);

    EXPECT_EQ(fileText(onDrive("usb/Rescue/wifi/Wi-Fi-Home.xml")), "<WLANProfile/>");
    EXPECT_FALSE(fs::exists(onDrive("C/Users/Omar/AppData/Local/Temp/junk.tmp")));
    EXPECT_EQ(fileText(onDrive("C/ProgramData/Brenvik/Quarantine/run1/1_junk.tmp")), "junk");
    EXPECT_EQ(Json::parse(fileText(onDrive("C/ProgramData/Brenvik/Quarantine/run1/manifest.json"))),
        Json::parse(R"({"items": ["C:\\Users\\Omar\\AppData\\Local\\Temp\\junk.tmp"]})"));
    EXPECT_EQ(fileText(onDrive("usb/Backup/old/cache.bin")), "old");
    EXPECT_FALSE(fs::exists(onDrive("C/Users/Omar/AppData/Local/Temp/old"))) << "names match without regard to case";
    EXPECT_EQ(fileText(temp() / "progress.txt"), "done E:\\Rescue\\wifi");
}

TEST_F(MachineRunTest, APathThatLeavesTheSandboxFailsTheRequestAndTouchesNothing)
{
    writeProfileFile("scripts/actions/run.replies.json", R"({"set": {"touched": true}, "files": [
        {"write": "C:\\inside.txt", "text": "x"},
        {"copy": "{{Source}}", "to": "{{Target}}"}
    ], "json": {"ok": true}})");
    fs::create_directories(folder() / "outside");
    fs::create_directories(onDrive("C"));
    fs::create_symlink(folder() / "outside", onDrive("C/link"));
    writeFile(onDrive("C/data.txt"), "data");
    struct Case {
        std::string source;
        std::string target;
        std::string problem;
    };
    const Case cases[] = {
        { "C:\\data.txt", "C:\\..\\usb\\x.txt", "'C:\\..\\usb\\x.txt' climbs above the root of drive C:" },
        { "C:\\data.txt", "Z:\\x.txt", "'Z:\\x.txt' is on Z:, a drive the machine does not have" },
        { "C:\\data.txt", "C:x.txt", "'C:x.txt' depends on the current folder of drive C:" },
        { "C:\\data.txt", "data\\x.txt", "'data\\x.txt' is not a path on a drive" },
        { "C:\\data.txt", (folder() / "outside/x.txt").string(),
            "'" + (folder() / "outside/x.txt").string() + "' lies outside the sandbox and the temporary folder" },
        { "C:\\data.txt", (temp() / "../outside/x.txt").string(), "lies outside the sandbox and the temporary folder" },
        { "/etc/hostname", "C:\\x.txt", "'/etc/hostname' lies outside the sandbox and the temporary folder" },
        { "C:\\data.txt", "C:\\link\\x.txt", "'C:\\link\\x.txt' leads out of the sandbox through a link" },
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = errorsOf({ { "Source", c.source }, { "Target", c.target } });
        ASSERT_EQ(errors.size(), 1u) << c.target;
        EXPECT_EQ(errors[0].rfind("brenvik-simhost: the machine profile 'profile' cannot answer from "
                                  "scripts/actions/run.replies.json: ",
                      0),
            0u)
            << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
        EXPECT_FALSE(fs::exists(onDrive("C/inside.txt"))) << "nothing is done once one path is refused: " << c.target;
    }
    EXPECT_TRUE(fs::is_empty(folder() / "outside"));
    EXPECT_EQ(fileText(onDrive("C/data.txt")), "data");
    EXPECT_FALSE(fs::exists(sandbox() / ".brenvik-sim-state.json")) << "a refused request changes no state";

    writeProfileFile("tools/powercfg.json", R"([{"args": ["/output", "*"], "writeFile": {"arg": 1, "from": "wifi/home.xml"}}])");
    const ToolReply tool = MachineRun(MachineProfile::fromEnvironment()).tool("powercfg", { "/output", "/etc/report.xml" });
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_NE(tool.standardError.find("tools/powercfg.json: '/etc/report.xml' lies outside"), std::string::npos)
        << tool.standardError;
    EXPECT_FALSE(fs::exists("/etc/report.xml"));
}

TEST_F(MachineRunTest, EveryRequestIsRecordedAsPowerShellSeesIt)
{
    writeProfileFile("scripts/actions/run.replies.json", R"({"json": {"ok": true}})");
    writeProfileFile("cim/root/cimv2/Win32_LogicalDisk.json", R"([{"DeviceID": "C:"}])");
    writeProfileFile("commands.json", R"([{"command": "Write-Output '\u0645\u0631\u062d\u0628\u0627'", "output": "ok"}])");
    writeProfileFile("tools/pnputil.json", R"([{"args": ["/export-driver", "*", "*"], "exitCode": 0}])");
    const std::string items = Json::parse(R"([{"path": "C:\\Users\\Omar\\x"}])").dump() + std::string(200000, ' ');
    const std::string arabic = "\u0634\u0628\u0643\u0629 \u2018\u0627\u0644\u0628\u064a\u062a\u2019 O'Brien\u201b";

    PowerShellSession host = session();
    runScript(host, "actions/run.ps1", { { "Name", arabic }, { "Note", "two\nlines" }, { "ItemsJson", items } });
    host.runLine(
        "@(Get-CimInstance -Namespace 'root\\cimv2' -ClassName 'Win32_LogicalDisk' -Filter 'VolumeName = ''O\u2019\u2019Brien''' "
        "| Select-Object DeviceID,Size ) | ConvertTo-Json -Depth 8 -Compress");
    host.runLine("Write-Output '\u0645\u0631\u062d\u0628\u0627'");
    host.runLine("Get-Missing");
    MachineRun(MachineProfile::fromEnvironment()).tool("pnputil", { "/export-driver", "oem1.inf", "E:\\Rescue\\drivers" });

    const std::vector<Json> expected {
        { { "kind", "script" }, { "script", "assets/scripts/actions/run.ps1" },
            { "parameters", { { "Name", arabic }, { "Note", "two\nlines" }, { "ItemsJson", items } } } },
        { { "kind", "cim" }, { "namespace", "root\\cimv2" }, { "class", "Win32_LogicalDisk" },
            { "filter", "VolumeName = 'O\u2019Brien'" }, { "properties", { "DeviceID", "Size" } }, { "first", false } },
        { { "kind", "command" }, { "command", "Write-Output '\u0645\u0631\u062d\u0628\u0627'" } },
        { { "kind", "command" }, { "command", "Get-Missing" } },
        { { "kind", "tool" }, { "tool", "pnputil" }, { "args", { "/export-driver", "oem1.inf", "E:\\Rescue\\drivers" } } },
    };
    EXPECT_EQ(recorded(), expected);
}

TEST_F(MachineRunTest, OneReplyWaitsOrHangsWhileOthersAreAnsweredAtOnce)
{
    writeProfileFile("scripts/actions/run.replies.json", R"({"cases": [
        {"when": {"Mode": "slow"}, "delayMs": 400, "json": {"ok": "slow"}},
        {"when": {"Mode": "hang"}, "files": [{"write": "{{env:TEMP}}\\progress.txt", "text": "10"}], "hang": true}
    ]})");
    writeProfileFile("commands.json", R"([{"command": "Get-Quick", "output": "quick"}])");
    PowerShellSession host = session();
    EXPECT_EQ(host.runLine("Get-Quick").output, std::vector<std::string> { "quick" });

    const auto start = std::chrono::steady_clock::now();
    const LineResult slow = runScript(host, "actions/run.ps1", { { "Mode", "slow" } });
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(slow.output, std::vector<std::string> { R"({"ok":"slow"})" });
    EXPECT_FALSE(slow.hang);

    const LineResult hung = runScript(host, "actions/run.ps1", { { "Mode", "hang" } });
    EXPECT_TRUE(hung.hang);
    EXPECT_TRUE(hung.output.empty());
    EXPECT_TRUE(hung.errors.empty());
    EXPECT_EQ(fileText(onDrive("C/Users/Omar/AppData/Local/Temp/progress.txt")), "10") << "it did its work before it hung";
}

TEST_F(MachineRunTest, TheWindowsEnvironmentComesFromTheProfile)
{
    PowerShellSession host = session();
    struct Case {
        std::string statement;
        std::vector<std::string> output;
    };
    const Case cases[] = {
        { "$env:LOCALAPPDATA", { "C:\\Users\\Omar\\AppData\\Local" } },
        { "$env:localappdata", { "C:\\Users\\Omar\\AppData\\Local" } },
        { "${env:ProgramFiles(x86)}", { "C:\\Program Files (x86)" } },
        // Unset in the profile, whatever the host's own environment holds.
        { "$env:PATH", {} },
        { "$env:TMPDIR", {} },
    };
    for (const Case& c : cases) {
        const LineResult result = host.runLine(c.statement);
        EXPECT_EQ(result.output, c.output) << c.statement;
        EXPECT_TRUE(result.errors.empty()) << c.statement;
    }
}

TEST_F(MachineRunTest, HostProcessesUpdatingTheStateAtOnceLoseNoUpdate)
{
    constexpr int kProcesses = 12;
    Json sequence = Json::array();
    for (int i = 1; i <= kProcesses; ++i) {
        sequence.push_back({ { "stdout", std::to_string(i) } });
    }
    writeProfileFile("tools/powercfg.json",
        Json::array({ { { "args", { "*" } }, { "set", { { "seen.{{arg0}}", true } } }, { "sequence", sequence } } }).dump());

    std::vector<FILE*> processes;
    for (int i = 0; i < kProcesses; ++i) {
        const std::string command = std::string(BRENVIK_SIMHOST_PROGRAM) + " tool powercfg p" + std::to_string(i) + " 2>&1";
        FILE* process = popen(command.c_str(), "r");
        ASSERT_NE(process, nullptr);
        processes.push_back(process);
    }
    std::multiset<std::string> printed;
    for (FILE* process : processes) {
        std::string output;
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, process) != nullptr) {
            output += buffer;
        }
        EXPECT_EQ(pclose(process), 0) << output;
        printed.insert(output);
    }
    std::multiset<std::string> expected;
    for (int i = 1; i <= kProcesses; ++i) {
        expected.insert(std::to_string(i));
    }
    EXPECT_EQ(printed, expected) << "each call got its own place in the sequence";
    const Json values = Json::parse(fileText(sandbox() / ".brenvik-sim-state.json"))["values"];
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kProcesses));
    for (int i = 0; i < kProcesses; ++i) {
        EXPECT_TRUE(values.contains("seen.p" + std::to_string(i))) << i;
    }
}

TEST_F(MachineRunTest, BrenvikSimStateNamesTheStateFile)
{
    const fs::path stateFile = folder() / "elsewhere/state.json";
    setenv("BRENVIK_SIM_STATE", stateFile.c_str(), 1);
    writeProfileFile("commands.json", R"([{"command": "Set-It", "set": {"it": "{{env:TEMP}}"}}])");
    EXPECT_TRUE(session().runLine("Set-It").errors.empty());
    unsetenv("BRENVIK_SIM_STATE");
    EXPECT_EQ(Json::parse(fileText(stateFile))["values"], Json::parse(R"({"it": "C:\\Users\\Omar\\AppData\\Local\\Temp"})"));
    EXPECT_FALSE(fs::exists(sandbox() / ".brenvik-sim-state.json"));
}

TEST_F(MachineRunTest, APowerShellToolAnswersByItsScriptsParametersWaitsAndStartsAProgram)
{
    writeProfileFile("tools/powershell.json", R"([
      { "args": ["-File", "*"], "waitForProcess": "{{ParentPid}}", "waitLimitMs": 200,
        "cases": [
          { "when": { "processEnded": "false" }, "stdout": "still running {{Name}}" },
          { "when": { "Name": "*" }, "stdout": "{{Name}}", "start": ["/usr/bin/touch", "{{Marker}}"] },
          { "stdout": "no parameters" } ] },
      { "args": ["-Start", "*"], "start": ["{{arg1}}"] } ])");
    const fs::path marker = temp() / "started";
    const auto script = [&](const std::string& name, const std::string& pid) {
        const fs::path path = temp() / name;
        std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF$ParentPid = '" << pid << "'\r\n$Name = 'It''s ‘‘one’’\nline'\r\n$Marker = '"
                                               << marker.string() << "'\n\n'script'\n";
        return path.string();
    };
    MachineRun run(MachineProfile::fromEnvironment());

    const ToolReply ended = run.tool("powershell", { "-File", script("a.ps1", "0") });
    EXPECT_EQ(ended.standardOutput, "It's ‘one’\nline") << "the prelude is read as PowerShell reads its literals";
    EXPECT_EQ(ended.exitCode, 0);
    // The started program writes the marker in its own time: a busy machine gets ten seconds.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !fs::exists(marker) && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(marker)) << "the program was started";

    const auto before = std::chrono::steady_clock::now();
    const ToolReply running = run.tool("powershell", { "-File", script("b.ps1", std::to_string(::getpid())) });
    EXPECT_EQ(running.standardOutput, "still running It's ‘one’\nline");
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200)) << "it waited its limit";

    EXPECT_EQ(run.tool("powershell", { "-File", (temp() / "missing.ps1").string() }).standardError.find("ParentPid") != std::string::npos, true)
        << "a script that cannot be read sets no parameters, so the wait names what is missing";

    const ToolReply unstartable = run.tool("powershell", { "-Start", "/nonexistent/program" });
    EXPECT_EQ(unstartable.exitCode, 1);
    EXPECT_NE(unstartable.standardError.find("cannot start /nonexistent/program"), std::string::npos) << unstartable.standardError;
}

} // namespace
} // namespace simhost
