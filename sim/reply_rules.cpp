#include "reply_rules.h"

#include "machine_profile.h"

#include <algorithm>
#include <regex>
#include <set>

namespace simhost {

namespace {

const std::set<std::string> kCommonKeys { "cases", "sequence", "set", "files", "delayMs", "hang" };
const std::set<std::string> kPowerShellAnswers { "json", "output", "error" };
const std::set<std::string> kToolAnswers { "stdout", "stderr", "exitCode", "writeFile", "start" };
// Keys of a tool's entry beside its "args", acted on before a case is chosen.
const std::set<std::string> kToolEntryKeys { "waitForProcess", "waitLimitMs" };
const std::set<std::string> kFileOperations { "write", "mkdir", "copy", "move", "delete" };
const std::set<std::string> kWriteSources { "from", "text", "json" };

std::string at(const std::string& pointer)
{
    return pointer.empty() ? " at the top" : " at " + pointer;
}

[[noreturn]] void fault(const std::string& problem, const std::string& pointer)
{
    throw FaultyReply(problem + at(pointer));
}

void expectString(const Json& node, const std::string& key, const std::string& pointer)
{
    if (!node.at(key).is_string()) {
        fault("\"" + key + "\" is not a text", pointer);
    }
}

void expectCount(const Json& node, const std::string& key, const std::string& pointer)
{
    const Json& value = node.at(key);
    if (!value.is_number_integer() || value.get<long long>() < 0) {
        fault("\"" + key + "\" is not a whole number of 0 or more", pointer);
    }
}

void checkFileOperation(const Json& operation, const std::string& pointer)
{
    if (!operation.is_object()) {
        fault("a file operation is not an object", pointer);
    }
    std::string verb;
    for (const auto& [key, value] : operation.items()) {
        if (kFileOperations.count(key) != 0) {
            if (!verb.empty()) {
                fault("a file operation names both \"" + verb + "\" and \"" + key + "\"", pointer);
            }
            verb = key;
        }
    }
    if (verb.empty()) {
        fault("a file operation names none of write, mkdir, copy, move, delete", pointer);
    }
    expectString(operation, verb, pointer);
    std::set<std::string> allowed { verb, "delayMs" };
    if (verb == "write") {
        allowed.insert(kWriteSources.begin(), kWriteSources.end());
        int sources = 0;
        for (const std::string& source : kWriteSources) {
            sources += operation.contains(source) ? 1 : 0;
        }
        if (sources != 1) {
            fault("\"write\" needs exactly one of \"from\", \"text\", \"json\"", pointer);
        }
        if (operation.contains("from")) {
            expectString(operation, "from", pointer);
        }
        if (operation.contains("text")) {
            expectString(operation, "text", pointer);
        }
    } else if (verb == "copy" || verb == "move") {
        allowed.insert("to");
        if (!operation.contains("to")) {
            fault("\"" + verb + "\" needs \"to\"", pointer);
        }
        expectString(operation, "to", pointer);
    }
    for (const auto& [key, value] : operation.items()) {
        if (allowed.count(key) == 0) {
            fault("unknown key \"" + key + "\" in a \"" + verb + "\" operation", pointer);
        }
    }
    if (operation.contains("delayMs")) {
        expectCount(operation, "delayMs", pointer);
    }
}

void checkNode(const Json& node, ReplyKind kind, const std::string& pointer, bool inCase, const std::string& selector)
{
    if (!node.is_object()) {
        fault("a reply is not an object", pointer);
    }
    const std::set<std::string>& answers = kind == ReplyKind::powerShell ? kPowerShellAnswers : kToolAnswers;
    std::vector<std::string> given;
    for (const auto& [key, value] : node.items()) {
        // A command is named by its text, or by a pattern whose groups become parameters.
        const bool commandKey = selector == "command" && (key == "commandPattern" || key == "captures");
        const bool toolEntryKey = selector == "args" && kToolEntryKeys.count(key) != 0;
        const bool known = kCommonKeys.count(key) != 0 || answers.count(key) != 0 || (inCase && key == "when")
            || (!selector.empty() && key == selector) || commandKey || toolEntryKey;
        if (!known) {
            fault("unknown key \"" + key + "\"", pointer);
        }
        if (answers.count(key) != 0) {
            given.push_back(key);
        }
    }
    if (node.contains("cases") && node.contains("sequence")) {
        fault("a reply has both \"cases\" and \"sequence\"", pointer);
    }
    if ((node.contains("cases") || node.contains("sequence")) && !given.empty()) {
        fault("a reply that chooses among others gives no \"" + given.front() + "\" of its own", pointer);
    }
    if (kind == ReplyKind::powerShell && given.size() > 1) {
        fault("a reply gives both \"" + given[0] + "\" and \"" + given[1] + "\"", pointer);
    }
    for (const char* key : { "output", "error", "stdout", "stderr" }) {
        if (node.contains(key)) {
            expectString(node, key, pointer);
        }
    }
    if (node.contains("exitCode") && !node["exitCode"].is_number_integer()) {
        fault("\"exitCode\" is not a whole number", pointer);
    }
    if (node.contains("writeFile")) {
        const Json& write = node["writeFile"];
        if (!write.is_object() || write.size() != 2 || !write.contains("arg") || !write.contains("from")) {
            fault("\"writeFile\" needs exactly \"arg\" and \"from\"", pointer);
        }
        expectCount(write, "arg", pointer + "/writeFile");
        expectString(write, "from", pointer + "/writeFile");
    }
    if (node.contains("start")) {
        const Json& start = node["start"];
        if (!start.is_array() || start.empty() || !std::all_of(start.begin(), start.end(), [](const Json& a) { return a.is_string(); })) {
            fault("\"start\" is not a list of texts: a program and its arguments", pointer);
        }
    }
    if (node.contains("waitForProcess")) {
        expectString(node, "waitForProcess", pointer);
    }
    if (node.contains("waitLimitMs")) {
        expectCount(node, "waitLimitMs", pointer);
    }
    if (node.contains("delayMs")) {
        expectCount(node, "delayMs", pointer);
    }
    if (node.contains("hang") && !node["hang"].is_boolean()) {
        fault("\"hang\" is not true or false", pointer);
    }
    if (node.contains("set") && !node["set"].is_object()) {
        fault("\"set\" is not an object of keys and values", pointer);
    }
    if (node.contains("when")) {
        const Json& when = node["when"];
        if (!when.is_object()) {
            fault("\"when\" is not an object of parameter names and values", pointer);
        }
        for (const auto& [name, value] : when.items()) {
            if (!value.is_string()) {
                fault("the value of \"" + name + "\" in \"when\" is not a text", pointer);
            }
        }
    }
    if (node.contains("files")) {
        if (!node["files"].is_array()) {
            fault("\"files\" is not a list of file operations", pointer);
        }
        for (std::size_t i = 0; i < node["files"].size(); ++i) {
            checkFileOperation(node["files"][i], pointer + "/files/" + std::to_string(i));
        }
    }
    for (const char* list : { "cases", "sequence" }) {
        if (!node.contains(list)) {
            continue;
        }
        const Json& items = node[list];
        if (!items.is_array() || items.empty()) {
            fault("\"" + std::string(list) + "\" is not a list of replies", pointer);
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            checkNode(items[i], kind, pointer + "/" + list + "/" + std::to_string(i), std::string(list) == "cases", {});
        }
    }
}

bool caseMatches(const Json& item, const Json& parameters)
{
    if (!item.contains("when")) {
        return true;
    }
    for (const auto& [name, wanted] : item["when"].items()) {
        const auto given = parameters.find(name);
        if (given == parameters.end()) {
            return false;
        }
        if (wanted != "*" && wanted != *given) {
            return false;
        }
    }
    return true;
}

class Filler {
public:
    Filler(const ReplyContext& context, StateTransaction& state)
        : m_context(context)
        , m_state(state)
    {
    }

    // A text that is one placeholder becomes its value with its own type;
    // placeholders inside a longer text are written into it.
    Json fill(const Json& value)
    {
        if (value.is_string()) {
            return fillText(value.get<std::string>());
        }
        if (value.is_array()) {
            Json out = Json::array();
            for (const Json& item : value) {
                out.push_back(fill(item));
            }
            return out;
        }
        if (value.is_object()) {
            Json out = Json::object();
            for (const auto& [key, item] : value.items()) {
                out[key] = fill(item);
            }
            return out;
        }
        return value;
    }

    std::string fillAsText(const Json& value)
    {
        const Json filled = fill(value);
        return filled.is_string() ? filled.get<std::string>() : filled.dump();
    }

private:
    Json fillText(const std::string& text)
    {
        static const std::regex placeholder(R"(\{\{([^{}]*)\}\})");
        std::smatch match;
        if (std::regex_match(text, match, placeholder)) {
            return lookUp(match[1]);
        }
        std::string out;
        auto begin = text.cbegin();
        while (std::regex_search(begin, text.cend(), match, placeholder)) {
            out.append(begin, match[0].first);
            const Json value = lookUp(match[1]);
            out += value.is_string() ? value.get<std::string>() : value.dump();
            begin = match[0].second;
        }
        out.append(begin, text.cend());
        return out;
    }

    Json lookUp(const std::string& name)
    {
        if (name.rfind("state:", 0) == 0) {
            const std::string key = name.substr(6);
            const std::optional<Json> value = m_state.value(key);
            if (!value) {
                throw FaultyReply("the run's state has no value \"" + key + "\"");
            }
            return *value;
        }
        if (name.rfind("env:", 0) == 0) {
            const std::optional<std::string> value = environmentVariable(m_context.environment, name.substr(4));
            if (!value) {
                throw FaultyReply("the machine has no environment variable \"" + name.substr(4) + "\"");
            }
            return *value;
        }
        const auto found = m_context.parameters.find(name);
        if (found == m_context.parameters.end()) {
            throw FaultyReply("the reply uses the parameter \"" + name + "\", which the request does not set");
        }
        return *found;
    }

    const ReplyContext& m_context;
    StateTransaction& m_state;
};

} // namespace

void checkReply(const Json& node, ReplyKind kind)
{
    checkNode(node, kind, "", false, {});
}

void checkCommandPattern(const Json& entry, const std::string& pointer)
{
    if (entry.contains("command")) {
        fault("an entry has both \"command\" and \"commandPattern\"", pointer);
    }
    if (!entry["commandPattern"].is_string()) {
        fault("\"commandPattern\" is not a text", pointer);
    }
    std::size_t groups = 0;
    try {
        groups = std::regex(entry["commandPattern"].get<std::string>()).mark_count();
    } catch (const std::regex_error& error) {
        fault(std::string("\"commandPattern\" is not a regular expression: ") + error.what(), pointer);
    }
    const Json captures = entry.value("captures", Json::array());
    if (!captures.is_array() || captures.size() != groups
        || !std::all_of(captures.begin(), captures.end(), [](const Json& c) { return c.is_string(); })) {
        fault("\"captures\" does not name each group of \"commandPattern\" by a text", pointer);
    }
}

void checkEntries(const Json& entries, ReplyKind kind, const std::string& selector)
{
    if (!entries.is_array()) {
        fault("the file is not a list of entries", "");
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string pointer = "/" + std::to_string(i);
        checkNode(entries[i], kind, pointer, false, selector);
        if (selector == "command" && entries[i].contains("commandPattern")) {
            checkCommandPattern(entries[i], pointer);
            continue;
        }
        if (!entries[i].contains(selector)) {
            fault("an entry lacks \"" + selector + "\"", pointer);
        }
        const Json& key = entries[i][selector];
        const bool valid = selector == "args"
            ? key.is_array() && std::all_of(key.begin(), key.end(), [](const Json& a) { return a.is_string(); })
            : key.is_string();
        if (!valid) {
            fault("\"" + selector + "\" is not " + (selector == "args" ? "a list of texts" : "a text"), pointer);
        }
    }
}

std::optional<ResolvedReply> resolveReply(
    const Json& node, const std::string& pointer, const ReplyContext& context, StateTransaction& state)
{
    Filler filler(context, state);
    ResolvedReply resolved;
    std::vector<const Json*> fileLists;
    const Json* current = &node;
    std::string place = pointer;
    for (;;) {
        if (current->contains("set")) {
            for (const auto& [key, value] : (*current)["set"].items()) {
                state.set(filler.fillAsText(key), filler.fill(value));
            }
        }
        if (current->contains("files")) {
            fileLists.push_back(&(*current)["files"]);
        }
        resolved.delayMs += current->value("delayMs", 0);
        resolved.hang = resolved.hang || current->value("hang", false);

        if (current->contains("sequence")) {
            const Json& items = (*current)["sequence"];
            const std::size_t call = state.countCall(context.sequencePrefix + "#" + place);
            const std::size_t index = std::min(call, items.size() - 1);
            current = &items[index];
            place += "/sequence/" + std::to_string(index);
            continue;
        }
        if (current->contains("cases")) {
            const Json& items = (*current)["cases"];
            const auto match = std::find_if(
                items.begin(), items.end(), [&](const Json& item) { return caseMatches(item, context.parameters); });
            if (match == items.end()) {
                return std::nullopt;
            }
            place += "/cases/" + std::to_string(match - items.begin());
            current = &*match;
            continue;
        }
        break;
    }
    // Filled once every "set" on the way is done, so they show its values.
    for (const Json* files : fileLists) {
        for (const Json& operation : *files) {
            resolved.files.push_back(filler.fill(operation));
        }
    }
    for (const auto& [key, value] : current->items()) {
        if (kPowerShellAnswers.count(key) != 0 || kToolAnswers.count(key) != 0) {
            resolved.answer[key] = key == "writeFile" ? value : filler.fill(value);
        }
    }
    return resolved;
}

} // namespace simhost
