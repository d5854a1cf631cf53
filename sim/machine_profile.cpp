#include "machine_profile.h"

#include "machine_folder.h"
#include "ps_text.h"

#include <fstream>
#include <sstream>
#include <variant>

namespace simhost {

namespace fs = std::filesystem;

namespace {

// The file in `folder` whose name equals `name` without regard to case.
std::optional<fs::path> findCaseless(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return std::nullopt;
    }
    const std::string wanted = toLower(name);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (toLower(entry.path().filename().string()) == wanted) {
            return entry.path();
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

Json parseJsonFile(const fs::path& path)
{
    const std::optional<std::string> text = readFile(path);
    if (!text) {
        throw std::runtime_error("cannot read " + path.string());
    }
    try {
        return Json::parse(*text);
    } catch (const Json::parse_error& error) {
        throw std::runtime_error(path.filename().string() + " is not JSON: " + error.what());
    }
}

MachineProfile MachineProfile::fromEnvironment()
{
    return inFolder(machineFolder());
}

MachineProfile MachineProfile::inFolder(fs::path folder)
{
    MachineProfile profile;
    profile.m_folder = std::move(folder);
    profile.m_name = profile.m_folder.filename().string();
    return profile;
}

std::optional<std::variant<Reply, RulesFile>> MachineProfile::reply(const fs::path& key) const
{
    const fs::path base = m_folder / key;
    if (const auto error = readFile(fs::path(base).concat(".error"))) {
        return Reply { true, std::string(trim(*error)) };
    }
    if (const auto text = readFile(fs::path(base).concat(".txt"))) {
        return Reply { false, *text };
    }
    if (fs::exists(fs::path(base).concat(".json"))) {
        return Reply { false, powerShellJson(parseJsonFile(fs::path(base).concat(".json"))) };
    }
    if (fs::exists(fs::path(base).concat(".replies.json"))) {
        return RulesFile { fs::path(base).concat(".replies.json"), key.generic_string() + ".replies.json" };
    }
    return std::nullopt;
}

std::optional<std::variant<Json, Reply, RulesFile>> MachineProfile::cimClass(
    const std::string& cimNamespace, const std::string& className) const
{
    fs::path folder = m_folder / "cim";
    std::string part;
    for (const char c : toLower(cimNamespace) + "\\") {
        if (c == '\\' || c == '/') {
            if (!part.empty()) {
                folder /= part;
            }
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (const auto error = findCaseless(folder, className + ".error")) {
        return Reply { true, std::string(trim(readFile(*error).value_or(""))) };
    }
    if (const auto instances = findCaseless(folder, className + ".json")) {
        return parseJsonFile(*instances);
    }
    if (const auto rules = findCaseless(folder, className + ".replies.json")) {
        return RulesFile { *rules, fs::relative(*rules, m_folder).generic_string() };
    }
    return std::nullopt;
}

std::optional<RulesFile> MachineProfile::commands() const
{
    const fs::path path = m_folder / "commands.json";
    return fs::exists(path) ? std::optional<RulesFile>(RulesFile { path, "commands.json" }) : std::nullopt;
}

std::optional<RulesFile> MachineProfile::tool(const std::string& name) const
{
    const fs::path path = m_folder / "tools" / (name + ".json");
    return fs::exists(path) ? std::optional<RulesFile>(RulesFile { path, "tools/" + name + ".json" }) : std::nullopt;
}

Json MachineProfile::environment() const
{
    const fs::path path = m_folder / "windows.json";
    if (!fs::exists(path)) {
        return Json::object();
    }
    const Json facts = parseJsonFile(path);
    const auto section = facts.find("environment");
    return section != facts.end() && section->is_object() ? *section : Json::object();
}

Reply MachineProfile::noAnswer(const std::string& request) const
{
    std::string excerpt = request.size() > 200 ? request.substr(0, 200) + "..." : request;
    return Reply { true, "brenvik-simhost: the machine profile '" + m_name + "' has no answer for: " + excerpt };
}

Reply MachineProfile::faulty(const std::string& file, const std::string& problem) const
{
    return Reply { true, "brenvik-simhost: the machine profile '" + m_name + "' cannot answer from " + file + ": " + problem };
}

std::optional<std::string> environmentVariable(const Json& environment, const std::string& name)
{
    const std::string wanted = toLower(name);
    for (const auto& [key, value] : environment.items()) {
        if (toLower(key) == wanted && value.is_string()) {
            return value.get<std::string>();
        }
    }
    return std::nullopt;
}

std::string powerShellJson(const Json& document)
{
    // These characters can only stand inside strings, so replacing them
    // everywhere keeps the document valid.
    std::string out;
    for (const char c : document.dump()) {
        switch (c) {
        case '<':
            out += "\\u003c";
            break;
        case '>':
            out += "\\u003e";
            break;
        case '&':
            out += "\\u0026";
            break;
        case '\'':
            out += "\\u0027";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

} // namespace simhost
