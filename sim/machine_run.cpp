#include "machine_run.h"

#include "file_effects.h"
#include "request_record.h"

#include "ps_text.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// The parameters of the script a PowerShell command line runs with "-File
// PATH": its "$Name = 'value'" lines, read as for a staged script. A Windows
// path is looked up on the sandbox's drives; a file that cannot be read gives
// none, so cases that name its parameters do not match.
Json fileScriptParameters(const std::vector<std::string>& arguments, const std::function<fs::path(const std::string&)>& local)
{
    Json parameters = Json::object();
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (toLower(arguments[i]) != "-file") {
            continue;
        }
        std::optional<std::string> bytes;
        try {
            bytes = readFile(local(arguments[i + 1]));
        } catch (const std::exception&) {
        }
        if (!bytes) {
            break;
        }
        const std::string text = scriptFileText(*bytes);
        std::size_t pos = 0;
        while (const auto parameter = readParameterLine(text, pos)) {
            parameters[parameter->first] = parameter->second;
        }
        break;
    }
    return parameters;
}

// "{{Name}}" of the request's parameters written into a text.
std::string withParameters(const std::string& text, const Json& parameters)
{
    static const std::regex placeholder(R"(\{\{([^{}]*)\}\})");
    std::string out;
    std::smatch match;
    auto begin = text.cbegin();
    while (std::regex_search(begin, text.cend(), match, placeholder)) {
        out.append(begin, match[0].first);
        const auto found = parameters.find(match[1].str());
        if (found == parameters.end() || !found->is_string()) {
            throw FaultyReply("the reply uses the parameter \"" + match[1].str() + "\", which the request does not set");
        }
        out += found->get<std::string>();
        begin = match[0].second;
    }
    out.append(begin, text.cend());
    return out;
}

bool processEnded(long pid)
{
    if (pid <= 0) {
        return true;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return true;
    }
    // A process that ended but was not yet reaped by its parent is a zombie: it has ended.
    const std::optional<std::string> stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) {
        return true;
    }
    const std::size_t close = stat->rfind(')');
    return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] == 'Z';
}

// Waits until the process ends or the limit passes; whether it ended.
bool waitForProcessEnd(long pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!processEnded(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Starts a program that outlives this one: in a session of its own, with no
// standard streams. Throws when it cannot be run.
void startDetached(const std::vector<std::string>& command)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot start " + command.front());
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (::fork() == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::vector<char*> argv;
            for (const std::string& part : command) {
                argv.push_back(const_cast<char*>(part.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
    }
    int error = 0;
    const ssize_t got = child > 0 ? ::read(report[0], &error, sizeof error) : -1;
    ::close(report[0]);
    if (child < 0 || got > 0) {
        throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(child < 0 ? errno : error));
    }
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
        Json parameters = fileScriptParameters(arguments, [this](const std::string& path) { return localFile(path); });
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            parameters["arg" + std::to_string(i)] = arguments[i];
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Json& entry = entries[i];
            if (!argumentsMatch(entry["args"], arguments)) {
                continue;
            }
            if (entry.contains("waitForProcess")) {
                const std::string pid = withParameters(entry["waitForProcess"].get<std::string>(), parameters);
                const bool ended = waitForProcessEnd(
                    std::strtol(pid.c_str(), nullptr, 10), std::chrono::milliseconds(entry.value("waitLimitMs", 60000)));
                parameters["processEnded"] = ended ? "true" : "false";
            }
            const std::optional<Json> answered = answer(*file, entry, "/" + std::to_string(i), parameters, ReplyKind::tool);
            if (!answered) {
                break;
            }
            if (answered->contains("start")) {
                startDetached((*answered)["start"].get<std::vector<std::string>>());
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

fs::path MachineRun::localFile(const std::string& path)
{
    const bool windowsPath = path.size() >= 2 && path[1] == ':';
    return windowsPath ? sandbox().localPath(path) : fs::path(path);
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
