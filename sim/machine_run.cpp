#include "machine_run.h"

#include "file_effects.h"
#include "request_record.h"

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

namespace simhost {

namespace fs = std::filesystem;

namespace {

Reply powerShellReply(const Json& answer)
{
    if (answer.contains("error")) {
        return Reply { true, answer["error"].get<std::string>() };
    }
    if (answer.contains("json")) {
        return Reply { false, powerShellJson(answer["json"]) };
    }
    // A state value written alone into "output" keeps its type; print a number as its digits.
    const Json output = answer.value("output", Json(""));
    return Reply { false, output.is_string() ? output.get<std::string>() : output.dump() };
}

bool argumentsMatch(const Json& patterns, const std::vector<std::string>& arguments)
{
    if (patterns.size() != arguments.size()) {
        return false;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string pattern = patterns[i].get<std::string>();
        if (pattern != "*" && pattern != arguments[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

MachineRun::MachineRun(MachineProfile profile)
    : m_profile(std::move(profile))
{
}

std::optional<Reply> MachineRun::script(const std::string& asset, const Json& parameters)
{
    recordRequest({ { "kind", "script" }, { "script", "assets/scripts/" + asset }, { "parameters", parameters } });
    const fs::path key = fs::path("scripts") / fs::path(asset).replace_extension();
    std::optional<std::variant<Reply, RulesFile>> stored;
    try {
        stored = m_profile.reply(key);
    } catch (const std::exception& error) {
        return m_profile.faulty(key.generic_string(), error.what());
    }
    if (!stored) {
        return std::nullopt;
    }
    if (const auto* plain = std::get_if<Reply>(&*stored)) {
        return *plain;
    }
    const RulesFile& file = std::get<RulesFile>(*stored);
    try {
        const std::optional<Json> answered = answerWholeFile(file, parameters);
        return answered ? std::optional<Reply>(powerShellReply(*answered)) : std::nullopt;
    } catch (const std::exception& error) {
        return m_profile.faulty(file.name, error.what());
    }
}

std::optional<std::variant<Json, Reply>> MachineRun::cimInstances(const CimQuery& query)
{
    recordRequest({ { "kind", "cim" }, { "namespace", query.cimNamespace }, { "class", query.className },
        { "filter", query.filter ? Json(*query.filter) : Json(nullptr) }, { "properties", query.properties },
        { "first", query.firstOnly } });
    std::optional<std::variant<Json, Reply, RulesFile>> stored;
    try {
        stored = m_profile.cimClass(query.cimNamespace, query.className);
    } catch (const std::exception& error) {
        return m_profile.faulty("the class " + query.className, error.what());
    }
    if (!stored) {
        return std::nullopt;
    }
    if (const auto* instances = std::get_if<Json>(&*stored)) {
        return *instances;
    }
    if (const auto* failure = std::get_if<Reply>(&*stored)) {
        return *failure;
    }
    const RulesFile& file = std::get<RulesFile>(*stored);
    try {
        const std::optional<Json> answered = answerWholeFile(file, Json::object());
        if (!answered) {
            return std::nullopt;
        }
        if (answered->contains("error")) {
            return Reply { true, (*answered)["error"].get<std::string>() };
        }
        if (!answered->contains("json")) {
            throw FaultyReply("a CIM class answers with \"json\" (its instances) or \"error\"");
        }
        return (*answered)["json"];
    } catch (const std::exception& error) {
        return m_profile.faulty(file.name, error.what());
    }
}

namespace {

// The parameters of a command entry that names `text`: none for an exact
// "command" that matches, the named groups of a "commandPattern" matched
// whole; nothing when the entry names another command.
std::optional<Json> commandParameters(const Json& entry, const std::string& text)
{
    if (!entry.contains("commandPattern")) {
        return entry["command"] == text ? std::optional<Json>(Json::object()) : std::nullopt;
    }
    std::smatch match;
    const std::regex pattern(entry["commandPattern"].get<std::string>());
    if (!std::regex_match(text, match, pattern)) {
        return std::nullopt;
    }
    Json parameters = Json::object();
    const Json captures = entry.value("captures", Json::array());
    for (std::size_t group = 0; group < captures.size(); ++group) {
        parameters[captures[group].get<std::string>()] = match[group + 1].str();
    }
    return parameters;
}

} // namespace

std::optional<Reply> MachineRun::command(const std::string& text)
{
    recordRequest({ { "kind", "command" }, { "command", text } });
    const std::optional<RulesFile> file = m_profile.commands();
    if (!file) {
        return std::nullopt;
    }
    try {
        const Json entries = parseJsonFile(file->path);
        checkEntries(entries, ReplyKind::powerShell, "command");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::optional<Json> parameters = commandParameters(entries[i], text);
            if (parameters) {
                const std::optional<Json> answered
                    = answer(*file, entries[i], "/" + std::to_string(i), *parameters, ReplyKind::powerShell);
                return answered ? std::optional<Reply>(powerShellReply(*answered)) : std::nullopt;
            }
        }
        return std::nullopt;
    } catch (const std::exception& error) {
        return m_profile.faulty(file->name, error.what());
    }
}

ToolReply MachineRun::tool(const std::string& name, const std::vector<std::string>& arguments)
{
    recordRequest({ { "kind", "tool" }, { "tool", name }, { "args", arguments } });
    const std::optional<RulesFile> file = m_profile.tool(name);
    if (!file) {
        return ToolReply { {}, "brenvik-simhost: the machine profile '" + m_profile.name() + "' has no tool " + name + "\r\n",
            1 };
    }
    try {
        const Json entries = parseJsonFile(file->path);
        checkEntries(entries, ReplyKind::tool, "args");
        Json parameters = Json::object();
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            parameters["arg" + std::to_string(i)] = arguments[i];
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!argumentsMatch(entries[i]["args"], arguments)) {
                continue;
            }
            const std::optional<Json> answered = answer(*file, entries[i], "/" + std::to_string(i), parameters, ReplyKind::tool);
            if (!answered) {
                break;
            }
            return ToolReply { answered->value("stdout", ""), answered->value("stderr", ""), answered->value("exitCode", 0) };
        }
    } catch (const std::exception& error) {
        return ToolReply { {}, m_profile.faulty(file->name, error.what()).text + "\r\n", 1 };
    }
    std::string request = name;
    for (const std::string& argument : arguments) {
        request += " " + argument;
    }
    return ToolReply { {}, m_profile.noAnswer(request).text + "\r\n", 1 };
}

std::optional<std::string> MachineRun::environmentVariable(const std::string& name) const
{
    return simhost::environmentVariable(m_profile.environment(), name);
}

std::optional<Json> MachineRun::answer(
    const RulesFile& file, const Json& node, const std::string& pointer, const Json& parameters, ReplyKind kind)
{
    const ReplyContext context { parameters, m_profile.environment(), file.name };
    std::optional<ResolvedReply> resolved;
    std::optional<FileEffects> files;
    {
        StateTransaction state(stateFile(), m_profile.initialState());
        resolved = resolveReply(node, pointer, context, state);
        if (!resolved) {
            return std::nullopt;
        }
        if (kind == ReplyKind::tool && resolved->answer.contains("writeFile")) {
            // The older form of a "write" operation: a profile file copied to the path one argument names.
            const Json& write = resolved->answer["writeFile"];
            const std::string argument = "arg" + std::to_string(write["arg"].get<std::size_t>());
            if (parameters.contains(argument)) {
                resolved->files.push_back({ { "write", parameters[argument] }, { "from", write["from"] } });
            }
            resolved->answer.erase("writeFile");
        }
        if (!resolved->files.empty()) {
            files.emplace(resolved->files, sandbox(), m_profile.folder());
        }
        // Only a request whose rules and paths hold changes the state.
        state.commit();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(resolved->delayMs));
    if (files) {
        files->carryOut();
    }
    if (resolved->hang) {
        throw Hang {};
    }
    return resolved->answer;
}

std::optional<Json> MachineRun::answerWholeFile(const RulesFile& file, const Json& parameters)
{
    const Json rules = parseJsonFile(file.path);
    checkReply(rules, ReplyKind::powerShell);
    return answer(file, rules, "", parameters, ReplyKind::powerShell);
}

const Sandbox& MachineRun::sandbox()
{
    if (!m_sandbox) {
        m_sandbox = Sandbox::forMachine(m_profile.folder());
    }
    return *m_sandbox;
}

fs::path MachineRun::stateFile()
{
    const char* named = std::getenv("BRENVIK_SIM_STATE");
    if (named != nullptr && *named != '\0') {
        return named;
    }
    return Sandbox::rootFor(m_profile.folder()) / ".brenvik-sim-state.json";
}

} // namespace simhost
