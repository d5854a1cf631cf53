#include "powershell_session.h"

#include "cim_query.h"
#include "ps_text.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <regex>
#include <thread>
#include <unistd.h>

namespace simhost {

namespace fs = std::filesystem;

namespace {

const std::regex kAssignment(R"(^\$([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.+)$)");
const std::regex kVariable(R"(^\$([A-Za-z_][A-Za-z0-9_]*)$)");
const std::regex kEncoding(R"(^\[Console\]::(Output|Input)Encoding\s*=\s*\[System\.Text\.Encoding\]::UTF8$)");
const std::regex kSleep(R"(^Start-Sleep(?:\s+-(Seconds|Milliseconds))?\s+(\d+)$)", std::regex::icase);
const std::regex kPlainDoubleQuoted(R"raw(^"([^"$`]*)"$)raw");
const std::regex kEnvironment(R"(^(?:\$env:([A-Za-z0-9_]+)|\$\{env:([^}]+)\})$)", std::regex::icase);

std::string withoutBom(std::string text)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    return text;
}

bool startsWithWord(std::string_view text, std::string_view word)
{
    return text.substr(0, word.size()) == word
        && (text.size() == word.size() || text[word.size()] == ' ' || text[word.size()] == '{');
}

void writeAll(int fd, std::string_view bytes, std::size_t chunk)
{
    while (!bytes.empty()) {
        const std::size_t length = chunk == 0 ? bytes.size() : std::min(chunk, bytes.size());
        const ssize_t written = ::write(fd, bytes.data(), length);
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        if (chunk != 0 && !bytes.empty()) {
            // Separate pieces reach the reader as separate reads.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

bool mentions(const std::string& line, const std::string& text)
{
    return !text.empty() && line.find(text) != std::string::npos;
}

} // namespace

PowerShellSession::PowerShellSession(MachineProfile profile, fs::path scriptAssets)
    : m_run(std::move(profile))
    , m_scriptAssets(std::move(scriptAssets))
{
}

LineResult PowerShellSession::runLine(std::string_view line)
{
    LineResult result;
    m_outputEncodingSwitched = false;
    try {
        runStatements(line, m_globals, result.output);
    } catch (const Error& error) {
        result.errors.push_back(error.message);
    } catch (const Hang&) {
        result.hang = true;
    }
    result.outputEncodingSwitched = m_outputEncodingSwitched;
    return result;
}

void PowerShellSession::runStatements(std::string_view text, Variables& variables, std::vector<std::string>& out)
{
    for (const std::string& statement : splitStatements(text)) {
        runStatement(statement, variables, out);
    }
}

void PowerShellSession::runStatement(std::string_view statement, Variables& variables, std::vector<std::string>& out)
{
    statement = trim(statement);
    const std::string text(statement);
    if (const auto literal = wholeLiteral(statement)) {
        out.push_back(*literal);
        return;
    }
    std::smatch match;
    if (std::regex_match(text, match, kPlainDoubleQuoted)) {
        out.push_back(match[1]);
        return;
    }
    if (startsWithWord(statement, "try")) {
        const std::size_t open = statement.find('{');
        const std::size_t close = open == std::string_view::npos ? open : matchingBrace(statement, open);
        const std::string_view rest = close == std::string_view::npos ? std::string_view() : trim(statement.substr(close + 1));
        const std::size_t catchOpen = rest.find('{');
        const std::size_t catchClose = startsWithWord(rest, "catch") && catchOpen != std::string_view::npos
            ? matchingBrace(rest, catchOpen)
            : std::string_view::npos;
        if (catchClose == std::string_view::npos || !trim(rest.substr(catchClose + 1)).empty()) {
            throw Error { noAnswer(text) };
        }
        try {
            runBlock(statement.substr(open + 1, close - open - 1), variables, out);
        } catch (const Error& error) {
            m_caught.push_back(error.message);
            try {
                runStatements(rest.substr(catchOpen + 1, catchClose - catchOpen - 1), variables, out);
            } catch (...) {
                m_caught.pop_back();
                throw;
            }
            m_caught.pop_back();
        }
        return;
    }
    if (text == "$_.Exception.Message") {
        if (!m_caught.empty()) {
            out.push_back(m_caught.back());
        }
        return;
    }
    if (std::regex_match(text, match, kEncoding)) {
        m_outputEncodingSwitched = m_outputEncodingSwitched || match[1] == "Output";
        return;
    }
    if (std::regex_match(text, match, kAssignment)) {
        const std::string value = match[2];
        if (const auto literal = wholeLiteral(value)) {
            variables[match[1]] = *literal;
            return;
        }
        std::smatch quoted;
        if (std::regex_match(value, quoted, kPlainDoubleQuoted)) {
            variables[match[1]] = quoted[1];
            return;
        }
        if (value == "[System.Text.Encoding]::UTF8") {
            variables[match[1]] = value;
            return;
        }
    }
    if (std::regex_match(text, match, kVariable)) {
        const auto it = variables.find(match[1]);
        if (it != variables.end()) {
            out.push_back(it->second);
        }
        return;
    }
    if (std::regex_match(text, match, kEnvironment)) {
        if (const auto value = m_run.environmentVariable(match[1].matched ? match[1] : match[2])) {
            out.push_back(*value);
        }
        return;
    }
    if (std::regex_match(text, match, kSleep)) {
        const long amount = std::stol(match[2]);
        const bool milliseconds = toLower(match[1].str()) == "milliseconds";
        std::this_thread::sleep_for(milliseconds ? std::chrono::milliseconds(amount) : std::chrono::seconds(amount));
        return;
    }
    if (startsWithWord(statement, "throw")) {
        if (const auto message = wholeLiteral(statement.substr(5))) {
            throw Error { *message };
        }
    }
    if (!runWholeCommand(statement, out)) {
        throw Error { noAnswer(text) };
    }
}

void PowerShellSession::runBlock(std::string_view body, Variables& variables, std::vector<std::string>& out)
{
    body = trim(body);
    if (!runWholeCommand(body, out)) {
        runStatements(body, variables, out);
    }
}

bool PowerShellSession::runWholeCommand(std::string_view command, std::vector<std::string>& out)
{
    if (command.substr(0, 2) == "& ") {
        std::size_t pos = 2;
        const auto path = readSingleQuoted(command, pos);
        if (path && pos == command.size()) {
            runScriptFile(*path, out);
            return true;
        }
    }
    bool handled = false;
    answerCim(command, out, handled);
    if (handled) {
        return true;
    }
    if (const auto reply = m_run.command(std::string(command))) {
        print(*reply, out);
        return true;
    }
    return false;
}

void PowerShellSession::answerCim(std::string_view command, std::vector<std::string>& out, bool& handled)
{
    const std::optional<CimQuery> query = parseCimQuery(command);
    if (!query) {
        return;
    }
    handled = true;
    const auto stored = m_run.cimInstances(*query);
    if (!stored) {
        throw Error { noAnswer("Get-CimInstance -Namespace " + query->cimNamespace + " -ClassName " + query->className) };
    }
    if (const auto* failure = std::get_if<Reply>(&*stored)) {
        print(*failure, out);
        return;
    }
    Json instances = std::get<Json>(*stored);
    if (instances.is_object()) {
        instances = Json::array({ instances });
    }
    std::optional<WqlFilter> filter;
    if (query->filter) {
        filter = WqlFilter::parse(*query->filter);
        if (!filter) {
            throw Error { "Invalid query " };
        }
    }
    Json selected = Json::array();
    for (const Json& instance : instances) {
        if (!filter || filter->matches(instance)) {
            selected.push_back(selectProperties(instance, query->properties));
        }
    }
    if (query->firstOnly) {
        out.push_back(selected.empty() ? "null" : powerShellJson(selected[0]));
    } else if (selected.size() == 1) {
        out.push_back(powerShellJson(selected[0]));
    } else if (!selected.empty()) {
        out.push_back(powerShellJson(selected));
    }
}

void PowerShellSession::runScriptFile(const std::string& path, std::vector<std::string>& out)
{
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) {
        throw Error { "The term '" + path
            + "' is not recognized as the name of a cmdlet, function, script file, or operable program. "
              "Check the spelling of the name, or if a path was included, verify that the path is correct "
              "and try again." };
    }
    const std::string text = scriptFileText(*bytes);

    // Parameter lines, an empty line, then the script's own text.
    Variables scope = m_globals;
    Json parameters = Json::object();
    std::size_t pos = 0;
    while (const auto parameter = readParameterLine(text, pos)) {
        parameters[parameter->first] = parameter->second;
    }
    if (pos < text.size() && text[pos] == '\n') {
        if (const auto asset = shippedScriptFor(text.substr(pos + 1))) {
            const std::optional<Reply> reply = m_run.script(*asset, parameters);
            if (!reply) {
                throw Error { noAnswer("the script " + *asset) };
            }
            print(*reply, out);
            return;
        }
    }
    runStatements(text, scope, out);
}

std::optional<std::string> PowerShellSession::shippedScriptFor(const std::string& text)
{
    if (!m_assetsLoaded) {
        m_assetsLoaded = true;
        std::error_code error;
        for (fs::recursive_directory_iterator it(m_scriptAssets, error), end; !error && it != end; it.increment(error)) {
            if (it->is_regular_file() && it->path().extension() == ".ps1") {
                if (const auto content = readFile(it->path())) {
                    m_assetByText[normalizeLineEnds(withoutBom(*content))]
                        = fs::relative(it->path(), m_scriptAssets).generic_string();
                }
            }
        }
    }
    const auto found = m_assetByText.find(text);
    return found == m_assetByText.end() ? std::nullopt : std::optional<std::string>(found->second);
}

void PowerShellSession::print(const Reply& reply, std::vector<std::string>& out)
{
    if (reply.failed) {
        throw Error { reply.text };
    }
    const std::string text = normalizeLineEnds(reply.text);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

int runSession(PowerShellSession& session, const SessionOptions& options)
{
    const std::string lineEnd = options.lineFeedsOnly ? "\n" : "\r\n";
    bool markPending = false;
    std::ofstream record;
    if (!options.recordTo.empty()) {
        record.open(options.recordTo, std::ios::binary | std::ios::app);
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (record.is_open()) {
            record << line << '\n' << std::flush;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (trim(line) == "exit") {
            break;
        }
        if (mentions(line, options.hangOn)) {
            for (;;) {
                pause();
            }
        }
        const LineResult result = session.runLine(line);
        if (result.hang) {
            for (;;) {
                pause();
            }
        }
        // Windows PowerShell starts its UTF-8 output with a byte-order mark.
        markPending = markPending || result.outputEncodingSwitched;
        std::string bytes;
        for (const std::string& output : result.output) {
            bytes += output + lineEnd;
        }
        if (!bytes.empty()) {
            if (mentions(line, options.invalidUtf8On)) {
                const std::size_t firstBreak = bytes.find('\n');
                bytes.insert(firstBreak == std::string::npos ? 0 : firstBreak + 1, "\xFF\xFE\xC3(");
            }
            if (!options.junk.empty()) {
                bytes = options.junk + lineEnd + bytes;
            }
            if (markPending) {
                bytes = "\xEF\xBB\xBF" + bytes;
                markPending = false;
            }
            if (options.delayMs > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(options.delayMs));
            }
            if (mentions(line, options.dieOn)) {
                writeAll(STDOUT_FILENO, std::string_view(bytes).substr(0, bytes.size() / 2), 0);
                _exit(1);
            }
            writeAll(STDOUT_FILENO, bytes, options.chunkBytes);
        }
        for (const std::string& error : result.errors) {
            writeAll(STDERR_FILENO, error + lineEnd, 0);
        }
    }
    return 0;
}

} // namespace simhost
