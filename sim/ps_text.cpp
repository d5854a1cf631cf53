#include "ps_text.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace simhost {

std::size_t singleQuoteAt(std::string_view text, std::size_t pos)
{
    if (pos < text.size() && text[pos] == '\'') {
        return 1;
    }
    // U+2018..U+201B are E2 80 98..9B in UTF-8.
    if (pos + 2 < text.size() && static_cast<unsigned char>(text[pos]) == 0xE2
        && static_cast<unsigned char>(text[pos + 1]) == 0x80) {
        const auto third = static_cast<unsigned char>(text[pos + 2]);
        if (third >= 0x98 && third <= 0x9B) {
            return 3;
        }
    }
    return 0;
}

std::optional<std::string> readSingleQuoted(std::string_view text, std::size_t& pos)
{
    std::size_t at = pos;
    const std::size_t open = singleQuoteAt(text, at);
    if (open == 0) {
        return std::nullopt;
    }
    at += open;
    std::string value;
    while (at < text.size()) {
        const std::size_t quote = singleQuoteAt(text, at);
        if (quote == 0) {
            value.push_back(text[at++]);
            continue;
        }
        const std::size_t next = singleQuoteAt(text, at + quote);
        if (next == 0) {
            pos = at + quote;
            return value;
        }
        value.append(text.substr(at + quote, next));
        at += quote + next;
    }
    return std::nullopt;
}

std::optional<std::string> wholeLiteral(std::string_view statement)
{
    statement = trim(statement);
    std::size_t pos = 0;
    std::optional<std::string> value = readSingleQuoted(statement, pos);
    if (!value || pos != statement.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> splitStatements(std::string_view text)
{
    std::vector<std::string> statements;
    std::string current;
    int depth = 0;
    std::size_t pos = 0;
    const auto finish = [&] {
        const std::string_view trimmed = trim(current);
        if (!trimmed.empty()) {
            statements.emplace_back(trimmed);
        }
        current.clear();
    };
    while (pos < text.size()) {
        if (singleQuoteAt(text, pos) != 0) {
            const std::size_t start = pos;
            if (!readSingleQuoted(text, pos)) {
                current.append(text.substr(start));
                break;
            }
            current.append(text.substr(start, pos - start));
            continue;
        }
        const char c = text[pos++];
        if (c == '{' || c == '(' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ')' || c == ']') {
            --depth;
        } else if (depth == 0 && (c == ';' || c == '\n' || c == '\r')) {
            finish();
            continue;
        }
        current.push_back(c);
    }
    finish();
    return statements;
}

std::size_t matchingBrace(std::string_view text, std::size_t open)
{
    int depth = 0;
    std::size_t pos = open;
    while (pos < text.size()) {
        if (singleQuoteAt(text, pos) != 0) {
            if (!readSingleQuoted(text, pos)) {
                return std::string_view::npos;
            }
            continue;
        }
        const char c = text[pos];
        if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return pos;
        }
        ++pos;
    }
    return std::string_view::npos;
}

std::string_view trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string toLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

std::string normalizeLineEnds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}


std::optional<std::pair<std::string, std::string>> readParameterLine(const std::string& text, std::size_t& pos)
{
    static const std::regex name(R"(\$([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*)");
    std::smatch match;
    if (!std::regex_search(
            text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), match, name, std::regex_constants::match_continuous)) {
        return std::nullopt;
    }
    std::size_t at = pos + static_cast<std::size_t>(match.length(0));
    const std::optional<std::string> value = readSingleQuoted(text, at);
    while (value && at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    if (!value || at >= text.size() || text[at] != '\n') {
        return std::nullopt;
    }
    pos = at + 1;
    return std::make_pair(match[1].str(), *value);
}


std::string scriptFileText(std::string_view bytes)
{
    // Without a byte-order mark Windows PowerShell reads a script in the ANSI code page.
    const bool marked = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    return normalizeLineEnds(marked ? std::string(bytes.substr(3)) : latin1ToUtf8(bytes));
}

} // namespace simhost
