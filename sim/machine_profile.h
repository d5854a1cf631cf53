#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace simhost {

using Json = nlohmann::ordered_json;

// What a command printed, or the message it failed with.
struct Reply {
    bool failed = false;
    std::string text;
};

// A profile file of reply rules (a NAME.replies.json, commands.json, a tool's
// file): where it is, and how failures name it (its path inside the profile).
struct RulesFile {
    std::filesystem::path path;
    std::string name;
};

// One simulated Windows machine: a folder of answers (see sim/README.md).
class MachineProfile {
public:
    // BRENVIK_SIM_MACHINE names a profile of sim/machines or is the path of a
    // profile folder; without it, the healthy laptop.
    static MachineProfile fromEnvironment();
    static MachineProfile inFolder(std::filesystem::path folder);

    const std::string& name() const { return m_name; }
    const std::filesystem::path& folder() const { return m_folder; }

    // The answer stored under `key` (a path inside the profile without
    // extension): KEY.error holds a failure's message, KEY.txt the printed
    // text as it is, KEY.json a document printed as ConvertTo-Json -Compress
    // prints it, KEY.replies.json rules that choose the reply; the first of
    // these that exists counts. None when there is none.
    std::optional<std::variant<Reply, RulesFile>> reply(const std::filesystem::path& key) const;

    // The instances of a CIM class from cim/NAMESPACE/CLASS.json (names
    // without regard to case), the failure of CLASS.error, or the rules of
    // CLASS.replies.json.
    std::optional<std::variant<Json, Reply, RulesFile>> cimClass(
        const std::string& cimNamespace, const std::string& className) const;

    // commands.json and tools/NAME.json, when the profile has them.
    std::optional<RulesFile> commands() const;
    std::optional<RulesFile> tool(const std::string& name) const;

    // The "environment" section of windows.json; empty without one.
    Json environment() const;
    // The values a fresh run's state starts from.
    std::filesystem::path initialState() const { return m_folder / "state.json"; }

    // A PowerShell-style failure for a request the profile has no answer for.
    Reply noAnswer(const std::string& request) const;
    // A PowerShell-style failure for a profile file that cannot answer.
    Reply faulty(const std::string& file, const std::string& problem) const;

private:
    std::string m_name;
    std::filesystem::path m_folder;
};

// A document as Windows PowerShell 5.1's ConvertTo-Json -Compress writes it:
// compact, with <, >, & and ' written as \u escapes.
std::string powerShellJson(const Json& document);

std::optional<std::string> readFile(const std::filesystem::path& path);

// A variable of an "environment" section; Windows names them without regard to case.
std::optional<std::string> environmentVariable(const Json& environment, const std::string& name);

// Parses a JSON file; throws std::runtime_error naming it when it cannot.
Json parseJsonFile(const std::filesystem::path& path);

} // namespace simhost
