#pragma once

#include "cim_query.h"
#include "machine_profile.h"
#include "reply_rules.h"
#include "sandbox.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace simhost {

// Thrown where a reply hangs: the request is never answered.
struct Hang { };

// What a system tool printed and the code it ended with.
struct ToolReply {
    std::string standardOutput;
    std::string standardError;
    int exitCode = 0;
};

// One run of the simulated machine: its profile, the sandbox its drives live
// in, the state its commands change (a file BRENVIK_SIM_STATE names, else one
// in the sandbox's root) and the record of what was asked of it. Every request
// is recorded first, then answered from the profile; a reply's wait, file
// operations and hang happen here.
class MachineRun {
public:
    explicit MachineRun(MachineProfile profile);

    const MachineProfile& profile() const { return m_profile; }

    // The reply of a shipped script (its path below assets/scripts) called
    // with these parameters (name -> text); none when the profile has none.
    std::optional<Reply> script(const std::string& asset, const Json& parameters);
    // The instances of the query's class before its filter and selection
    // apply, or a failure; none when the profile lacks the class.
    std::optional<std::variant<Json, Reply>> cimInstances(const CimQuery& query);
    // The reply of commands.json to a plain command; none without an entry.
    std::optional<Reply> command(const std::string& text);
    // How a system tool answers these arguments, from tools/NAME.json.
    ToolReply tool(const std::string& name, const std::vector<std::string>& arguments);

    // The machine's environment variable (names without regard to case).
    std::optional<std::string> environmentVariable(const std::string& name) const;

private:
    // Chooses the reply of `node` in `file` and carries out what it does
    // before answering. None when no case matched; throws Hang.
    std::optional<Json> answer(
        const RulesFile& file, const Json& node, const std::string& pointer, const Json& parameters, ReplyKind kind);
    // The same for a file that is one reply (a script's or a CIM class's).
    std::optional<Json> answerWholeFile(const RulesFile& file, const Json& parameters);
    const Sandbox& sandbox();
    // A Windows path on the sandbox's drives, or a local path as it is.
    std::filesystem::path localFile(const std::string& path);
    std::filesystem::path stateFile();

    MachineProfile m_profile;
    std::optional<Sandbox> m_sandbox;
};

} // namespace simhost
