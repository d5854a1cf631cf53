#include "machine_profile.h"

#include "ps_text.h"

#include <cstdlib>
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

Json parseJsonFile(const fs::path& path)
{
    const std::optional<std::string> text = readFile(path);
    if (!text) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return Json::parse(*text);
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

MachineProfile MachineProfile::fromEnvironment()
{
    const char* chosen = std::getenv("BRENVIK_SIM_MACHINE");
    const std::string machine = chosen != nullptr && *chosen != '\0' ? chosen : "healthy-laptop";
    MachineProfile profile;
    profile.m_folder = machine.find('/') != std::string::npos ? fs::path(machine) : fs::path(BRENVIK_SIM_MACHINES_DIR) / machine;
    profile.m_name = profile.m_folder.filename().string();
    return profile;
}

std::optional<Reply> MachineProfile::reply(const fs::path& key) const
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
    return std::nullopt;
}

std::optional<std::variant<Json, Reply>> MachineProfile::cimClass(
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
    return std::nullopt;
}

std::optional<Reply> MachineProfile::command(const std::string& text) const
{
    const fs::path path = m_folder / "commands.json";
    if (!fs::exists(path)) {
        return std::nullopt;
    }
    for (const Json& entry : parseJsonFile(path)) {
        if (entry.value("command", "") != text) {
            continue;
        }
        if (entry.contains("error")) {
            return Reply { true, entry["error"].get<std::string>() };
        }
        if (entry.contains("json")) {
            return Reply { false, powerShellJson(entry["json"]) };
        }
        return Reply { false, entry.value("output", "") };
    }
    return std::nullopt;
}

Json MachineProfile::tool(const std::string& name) const
{
    const fs::path path = m_folder / "tools" / (name + ".json");
    return fs::exists(path) ? parseJsonFile(path) : Json(nullptr);
}

Reply MachineProfile::noAnswer(const std::string& request) const
{
    std::string excerpt = request.size() > 200 ? request.substr(0, 200) + "..." : request;
    return Reply { true, "brenvik-simhost: the machine profile '" + m_name + "' has no answer for: " + excerpt };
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
