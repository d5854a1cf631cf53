#include "simulated_run_fixture.h"

#include <gtest/gtest.h>

namespace simhost {
namespace {

class ReplyRulesTest : public SimulatedRunTest {
protected:
    void SetUp() override
    {
        SimulatedRunTest::SetUp();
        writeAsset("probes/leftovers.ps1", "param()\n'leftovers'\n");
        writeAsset("probes/brightness.ps1", "'brightness'\n");
        writeAsset("actions/set_brightness.ps1", "'set brightness'\n");
    }

    // What a line printed, or "error: " and the message it failed with.
    static std::vector<std::string> shown(const LineResult& result)
    {
        std::vector<std::string> lines = result.output;
        for (const std::string& error : result.errors) {
            lines.push_back("error: " + error);
        }
        return lines;
    }

    using Lines = std::vector<std::string>;
};

TEST_F(ReplyRulesTest, AScriptsReplyIsTheFirstCaseItsParametersMatch)
{
    writeProfileFile("scripts/probes/leftovers.replies.json", R"({"cases": [
        {"when": {"Name": "Zoom"}, "json": {"folders": ["C:\\Users\\Omar\\AppData\\Roaming\\Zoom"]}},
        {"when": {"Name": "Wi\u2011Fi \u2018Caf\u00e9\u2019", "Scope": "*"}, "output": "quoted"},
        {"when": {"Name": "*", "Scope": "user"}, "json": []},
        {"when": {"Name": "Zoom", "Scope": "user"}, "output": "never reached"}
    ]})");
    struct Case {
        Parameters parameters;
        Lines shown;
    };
    const Case cases[] = {
        { { { "Name", "Zoom" } }, { R"({"folders":["C:\\Users\\Omar\\AppData\\Roaming\\Zoom"]})" } },
        { { { "Name", "Zoom" }, { "Scope", "user" } }, { R"({"folders":["C:\\Users\\Omar\\AppData\\Roaming\\Zoom"]})" } },
        { { { "Name", "Wi\u2011Fi \u2018Caf\u00e9\u2019" }, { "Scope", "" } }, { "quoted" } },
        { { { "Name", "Slack" }, { "Scope", "user" } }, { "[]" } },
        // "*" takes any value, but the parameter must be set.
        { { { "Name", "Slack" } }, { "error: " + noAnswer("the script probes/leftovers.ps1") } },
        { { { "Name", "Slack" }, { "Scope", "machine" } }, { "error: " + noAnswer("the script probes/leftovers.ps1") } },
        { {}, { "error: " + noAnswer("the script probes/leftovers.ps1") } },
    };
    PowerShellSession host = session();
    for (const Case& c : cases) {
        EXPECT_EQ(shown(runScript(host, "probes/leftovers.ps1", c.parameters)), c.shown)
            << (c.parameters.empty() ? "no parameters" : c.parameters[0].second);
    }
}

TEST_F(ReplyRulesTest, EachKindOfRequestGivesItsNthReplyOnItsNthCallAndRepeatsTheLast)
{
    writeProfileFile(
        "scripts/probes/leftovers.replies.json", R"({"sequence": [{"output": "1"}, {"output": "2"}, {"output": "3"}]})");
    writeProfileFile("cim/root/cimv2/Win32_PnPEntity.replies.json", R"({"sequence": [
        {"json": [{"Name": "1"}]}, {"json": [{"Name": "2"}]}, {"json": [{"Name": "3"}]}]})");
    writeProfileFile(
        "commands.json", R"([{"command": "Get-Count", "sequence": [{"output": "1"}, {"output": "2"}, {"output": "3"}]}])");
    writeProfileFile(
        "tools/nvidia-smi.json", R"([{"args": ["-q"], "sequence": [{"stdout": "1"}, {"stdout": "2"}, {"stdout": "3"}]}])");

    const std::vector<std::pair<std::string, std::function<std::string()>>> kinds {
        { "script",
            [this] {
                PowerShellSession host = session();
                return shown(runScript(host, "probes/leftovers.ps1")).at(0);
            } },
        { "cim",
            [this] {
                return shown(session().runLine("@(Get-CimInstance -ClassName 'Win32_PnPEntity' | Select-Object Name ) | "
                                               "ConvertTo-Json -Depth 8 -Compress"))
                    .at(0);
            } },
        { "command", [this] { return shown(session().runLine("Get-Count")).at(0); } },
        { "tool", [] { return MachineRun(MachineProfile::fromEnvironment()).tool("nvidia-smi", { "-q" }).standardOutput; } },
    };
    for (const auto& [kind, call] : kinds) {
        // A new session or run for each call, as separate host processes would be: the count is the run's.
        Lines replies;
        for (int i = 0; i < 4; ++i) {
            replies.push_back(call());
        }
        const Lines expected = kind == "cim"
            ? Lines { R"({"Name":"1"})", R"({"Name":"2"})", R"({"Name":"3"})", R"({"Name":"3"})" }
            : Lines { "1", "2", "3", "3" };
        EXPECT_EQ(replies, expected) << kind;
    }
}

TEST_F(ReplyRulesTest, EachCaseCountsItsOwnSequence)
{
    writeProfileFile("scripts/probes/leftovers.replies.json", R"({"cases": [
        {"when": {"Name": "A"}, "sequence": [{"output": "A1"}, {"output": "A2"}]},
        {"when": {"Name": "B"}, "sequence": [{"output": "B1"}, {"output": "B2"}]}]})");
    PowerShellSession host = session();
    Lines replies;
    for (const char* name : { "A", "B", "B", "A", "A" }) {
        replies.push_back(shown(runScript(host, "probes/leftovers.ps1", { { "Name", name } })).at(0));
    }
    EXPECT_EQ(replies, (Lines { "A1", "B1", "B2", "A2", "A2" }));
}

TEST_F(ReplyRulesTest, AStateValueSetByOneScriptIsReadByAnother)
{
    writeProfileFile("state.json", R"({"brightness": 70})");
    writeProfileFile("scripts/actions/set_brightness.replies.json", R"({"cases": [
        {"when": {"Level": "0"}, "set": {"brightness": 0, "dimmed.{{Display}}": true}, "json": {"ok": true}},
        {"when": {"Level": "*"}, "set": {"brightness": "{{Level}}"}, "json": {"ok": true, "level": "{{state:brightness}}"}}
    ]})");
    writeProfileFile("scripts/probes/brightness.replies.json",
        R"({"json": {"level": "{{state:brightness}}", "text": "at {{state:brightness}}%"}})");
    PowerShellSession host = session();
    EXPECT_EQ(shown(runScript(host, "probes/brightness.ps1")), Lines { R"({"level":70,"text":"at 70%"})" });
    EXPECT_EQ(
        shown(runScript(host, "actions/set_brightness.ps1", { { "Level", "45" } })), Lines { R"({"ok":true,"level":"45"})" });
    EXPECT_EQ(shown(runScript(host, "probes/brightness.ps1")), Lines { R"({"level":"45","text":"at 45%"})" });
    EXPECT_EQ(shown(runScript(host, "actions/set_brightness.ps1", { { "Level", "0" }, { "Display", "1" } })),
        Lines { R"({"ok":true})" });
    EXPECT_EQ(shown(runScript(host, "probes/brightness.ps1")), Lines { R"({"level":0,"text":"at 0%"})" });
    const Json state = Json::parse(fileText(sandbox() / ".brenvik-sim-state.json"));
    EXPECT_EQ(state["values"], Json::parse(R"({"brightness": 0, "dimmed.1": true})"));
}

TEST_F(ReplyRulesTest, ACommandPatternMatchesWholeCommandsAndItsGroupsBecomeParameters)
{
    writeProfileFile("state.json", R"({"level": 40})");
    writeProfileFile("commands.json", R"json([
        {"command": "Get-Level", "output": "{{state:level}}"},
        {"commandPattern": "Set-Level -To (\\d+) -On '([^']*)'", "captures": ["Level", "Panel"],
         "set": {"level": "{{Level}}", "panel": "{{Panel}}"}, "output": "OK {{Panel}}"},
        {"commandPattern": "Set-Level -To (?:-\\d+)", "error": "out of range"}])json");
    PowerShellSession host = session();
    EXPECT_EQ(shown(host.runLine("Get-Level")), Lines { "40" });
    EXPECT_EQ(shown(host.runLine("Set-Level -To 100 -On 'built-in'")), Lines { "OK built-in" });
    EXPECT_EQ(shown(host.runLine("Get-Level")), Lines { "100" });
    // Matched whole: a longer command is not this command.
    const Lines longer = shown(host.runLine("Set-Level -To 7 -On 'x' -Force"));
    ASSERT_EQ(longer.size(), 1U);
    EXPECT_EQ(longer[0].rfind("error: ", 0), 0U) << longer[0];
    EXPECT_EQ(shown(host.runLine("Get-Level")), Lines { "100" });
    EXPECT_EQ(shown(host.runLine("Set-Level -To -3")), Lines { "error: out of range" });
}

TEST_F(ReplyRulesTest, AValueTheProfileGainsAfterTheRunBeganStartsFromTheProfile)
{
    writeProfileFile("state.json", R"({"brightness": 70})");
    writeProfileFile("scripts/actions/set_brightness.replies.json", R"({"set": {"brightness": "{{Level}}"}, "json": {"ok": true}})");
    writeProfileFile("scripts/probes/brightness.replies.json", R"({"json": {"level": "{{state:brightness}}", "dimmed": "{{state:dimmed}}"}})");
    PowerShellSession host = session();
    EXPECT_EQ(shown(runScript(host, "actions/set_brightness.ps1", { { "Level", "45" } })), Lines { R"({"ok":true})" });
    writeProfileFile("state.json", R"({"brightness": 70, "dimmed": false})");
    EXPECT_EQ(shown(runScript(host, "probes/brightness.ps1")), Lines { R"({"level":"45","dimmed":false})" });
    const Json state = Json::parse(fileText(sandbox() / ".brenvik-sim-state.json"));
    EXPECT_EQ(state["values"], Json::parse(R"({"brightness": "45"})")) << "reading a value writes nothing";
}

TEST_F(ReplyRulesTest, AReplyNamingWhatIsMissingFailsNamingTheFile)
{
    writeProfileFile("scripts/probes/brightness.replies.json", R"({"json": {"level": "{{state:brightness}}"}})");
    writeProfileFile("scripts/actions/set_brightness.replies.json", R"({"set": {"brightness": "{{Level}}"}})");
    PowerShellSession host = session();
    EXPECT_EQ(shown(runScript(host, "probes/brightness.ps1")),
        Lines { "error: brenvik-simhost: the machine profile 'profile' cannot answer from "
                "scripts/probes/brightness.replies.json: the run's state has no value \"brightness\"" });
    EXPECT_EQ(shown(runScript(host, "actions/set_brightness.ps1")),
        Lines { "error: brenvik-simhost: the machine profile 'profile' cannot answer from "
                "scripts/actions/set_brightness.replies.json: the reply uses the parameter \"Level\", which the request "
                "does not set" });
    EXPECT_FALSE(std::filesystem::exists(sandbox() / ".brenvik-sim-state.json")) << "a failed reply changes no state";
}

TEST_F(ReplyRulesTest, AFaultyReplyFileFailsItsRequestNamingTheFileAndTheProblem)
{
    struct Case {
        std::string file;
        std::string content;
        std::string problem;
    };
    const std::string script = "scripts/probes/leftovers.replies.json";
    const Case cases[] = {
        { script, R"({"cases": {"when": {}}})", "\"cases\" is not a list of replies at the top" },
        { script, R"({"cases": []})", "\"cases\" is not a list of replies at the top" },
        { script, R"({"cases": ["Zoom"]})", "a reply is not an object at /cases/0" },
        { script, R"({"cases": [{"when": {"Name": 5}, "output": "x"}]})",
            "the value of \"Name\" in \"when\" is not a text at /cases/0" },
        { script, R"({"cases": [{"when": "Name", "output": "x"}]})",
            "\"when\" is not an object of parameter names and values at /cases/0" },
        { script, R"({"when": {"Name": "x"}, "output": "x"})", "unknown key \"when\" at the top" },
        { script, R"({"cases": [{"outptu": "x"}]})", "unknown key \"outptu\" at /cases/0" },
        { script, R"({"sequence": [{"output": "1"}, {"json": 1, "output": "2"}]})",
            "a reply gives both \"json\" and \"output\" at /sequence/1" },
        { script, R"({"cases": [{"output": "1"}], "sequence": [{"output": "2"}]})",
            "a reply has both \"cases\" and \"sequence\" at the top" },
        { script, R"({"sequence": [{"output": "1"}], "output": "2"})",
            "a reply that chooses among others gives no \"output\" of its own at the top" },
        { script, R"({"files": [{"delete": "C:\\x", "to": "C:\\y"}]})",
            "unknown key \"to\" in a \"delete\" operation at /files/0" },
        { script, R"({"files": [{"write": "C:\\x"}]})",
            "\"write\" needs exactly one of \"from\", \"text\", \"json\" at /files/0" },
        { script, R"({"delayMs": -5})", "\"delayMs\" is not a whole number of 0 or more at the top" },
        { script, R"({"cases": [)", "leftovers.replies.json is not JSON" },
        { "commands.json", R"([{"command": "Get-Count", "output": "1", "stdout": "1"}])", "unknown key \"stdout\" at /0" },
        { "commands.json", R"([{"output": "1"}])", "an entry lacks \"command\" at /0" },
        { "commands.json", R"json([{"commandPattern": "Set-(\\d+)", "output": "1"}])json",
            "\"captures\" does not name each group of \"commandPattern\" by a text at /0" },
        { "commands.json", R"([{"commandPattern": "Set-(", "captures": ["A"], "output": "1"}])",
            "\"commandPattern\" is not a regular expression" },
        { "commands.json", R"([{"command": "A", "commandPattern": "A", "output": "1"}])",
            "an entry has both \"command\" and \"commandPattern\" at /0" },
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(profile());
        writeProfileFile(c.file, c.content);
        PowerShellSession host = session();
        const LineResult result = c.file == "commands.json" ? host.runLine("Get-Count") : runScript(host, "probes/leftovers.ps1");
        ASSERT_EQ(result.errors.size(), 1u) << c.content;
        const std::string prefix = "brenvik-simhost: the machine profile 'profile' cannot answer from " + c.file + ": ";
        EXPECT_EQ(result.errors[0].substr(0, prefix.size()), prefix) << c.content;
        EXPECT_NE(result.errors[0].find(c.problem), std::string::npos) << result.errors[0];
        EXPECT_TRUE(result.output.empty()) << c.content;
    }
    writeProfileFile("tools/powercfg.json", R"([{"args": ["/x"], "stdot": "typo"}])");
    const ToolReply tool = MachineRun(MachineProfile::fromEnvironment()).tool("powercfg", { "/x" });
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_EQ(tool.standardOutput, "");
    EXPECT_EQ(tool.standardError,
        "brenvik-simhost: the machine profile 'profile' cannot answer from tools/powercfg.json: unknown key \"stdot\" at /0\r\n");
}

} // namespace
} // namespace simhost
