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

// One simulated Windows machine: a folder of answers (see sim/README.md).
class MachineProfile {
public:
    // BRENVIK_SIM_MACHINE names a profile of sim/machines or is the path of a
    // profile folder; without it, the healthy laptop.
    static MachineProfile fromEnvironment();

    const std::string& name() const { return m_name; }
    const std::filesystem::path& folder() const { return m_folder; }

    // The answer stored under `key` (a path inside the profile without
    // extension): KEY.error holds a failure's message, KEY.txt the printed
    // text as it is, KEY.json a document printed as ConvertTo-Json -Compress
    // prints it. None when there is no such file.
    std::optional<Reply> reply(const std::filesystem::path& key) const;

    // The instances of a CIM class from cim/NAMESPACE/CLASS.json (names
    // without regard to case), or the failure of CLASS.error.
    std::optional<std::variant<Json, Reply>> cimClass(const std::string& cimNamespace, const std::string& className) const;

    // The answer to a plain command from commands.json, matched exactly.
    std::optional<Reply> command(const std::string& text) const;

    // The entries of tools/NAME.json; null when the tool is missing.
    Json tool(const std::string& name) const;

    // A PowerShell-style failure for a request the profile has no answer for.
    Reply noAnswer(const std::string& request) const;

private:
    std::string m_name;
    std::filesystem::path m_folder;
};

// A document as Windows PowerShell 5.1's ConvertTo-Json -Compress writes it:
// compact, with <, >, & and ' written as \u escapes.
std::string powerShellJson(const Json& document);

std::optional<std::string> readFile(const std::filesystem::path& path);

} // namespace simhost
