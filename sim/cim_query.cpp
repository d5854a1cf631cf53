#include "cim_query.h"

#include "ps_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace simhost {

namespace {

bool consume(std::string_view text, std::size_t& pos, std::string_view expected)
{
    if (text.substr(pos, expected.size()) != expected) {
        return false;
    }
    pos += expected.size();
    return true;
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// "ConvertTo-Json -Depth N -Compress"
bool consumeConvert(std::string_view text, std::size_t& pos)
{
    if (!consume(text, pos, "ConvertTo-Json -Depth ")) {
        return false;
    }
    const std::size_t digits = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) != 0) {
        ++pos;
    }
    return pos > digits && consume(text, pos, " -Compress");
}

std::optional<CimQuery> parseSelection(std::string_view text, std::size_t& pos)
{
    CimQuery query;
    if (!consume(text, pos, "@(Get-CimInstance ")) {
        return std::nullopt;
    }
    if (consume(text, pos, "-Namespace ")) {
        const auto ns = readSingleQuoted(text, pos);
        if (!ns || !consume(text, pos, " ")) {
            return std::nullopt;
        }
        query.cimNamespace = *ns;
    }
    if (!consume(text, pos, "-ClassName ")) {
        return std::nullopt;
    }
    const auto className = readSingleQuoted(text, pos);
    if (!className || !consume(text, pos, " ")) {
        return std::nullopt;
    }
    query.className = *className;
    if (consume(text, pos, "-Filter ")) {
        const auto filter = readSingleQuoted(text, pos);
        if (!filter || !consume(text, pos, " ")) {
            return std::nullopt;
        }
        query.filter = *filter;
    }
    if (consume(text, pos, "| Select-Object ")) {
        std::string name;
        while (pos < text.size() && text[pos] != ' ') {
            const char c = text[pos++];
            if (c == ',') {
                query.properties.push_back(std::move(name));
                name.clear();
            } else if (isNameChar(c)) {
                name.push_back(c);
            } else {
                return std::nullopt;
            }
        }
        query.properties.push_back(std::move(name));
        if (!consume(text, pos, " ")) {
            return std::nullopt;
        }
    }
    if (!consume(text, pos, ") ")) {
        return std::nullopt;
    }
    return query;
}

} // namespace

std::optional<CimQuery> parseCimQuery(std::string_view command)
{
    std::size_t pos = 0;
    const bool first = consume(command, pos, "$r = ");
    std::optional<CimQuery> query = parseSelection(command, pos);
    if (!query) {
        return std::nullopt;
    }
    query->firstOnly = first;
    if (first) {
        if (!consume(command, pos, "; if ($r.Count -gt 0) { $r[0] | ") || !consumeConvert(command, pos)
            || !consume(command, pos, " } else { 'null' }")) {
            return std::nullopt;
        }
    } else if (!consume(command, pos, "| ") || !consumeConvert(command, pos)) {
        return std::nullopt;
    }
    return pos == command.size() ? query : std::nullopt;
}

// ---- WQL conditions ----

struct WqlFilter::Node {
    enum class Kind { orNode, andNode, notNode, compare, like, isNull } kind;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
    std::string property;
    std::string op;
    Json value;
};

namespace {

using Node = WqlFilter::Node;
using NodePtr = std::shared_ptr<const Node>;

class WqlParser {
public:
    explicit WqlParser(std::string_view text)
        : m_text(text)
    {
    }

    NodePtr parseAll()
    {
        NodePtr root = parseOr();
        skipSpace();
        return root && m_pos == m_text.size() ? root : nullptr;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])) != 0) {
            ++m_pos;
        }
    }

    bool keyword(std::string_view word)
    {
        skipSpace();
        if (toLower(m_text.substr(m_pos, word.size())) != word) {
            return false;
        }
        const std::size_t end = m_pos + word.size();
        if (end < m_text.size() && isNameChar(m_text[end])) {
            return false;
        }
        m_pos = end;
        return true;
    }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (left && keyword("or")) {
            NodePtr right = parseAnd();
            if (!right) {
                return nullptr;
            }
            left = std::make_shared<Node>(Node { Node::Kind::orNode, left, right, {}, {}, {} });
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseFactor();
        while (left && keyword("and")) {
            NodePtr right = parseFactor();
            if (!right) {
                return nullptr;
            }
            left = std::make_shared<Node>(Node { Node::Kind::andNode, left, right, {}, {}, {} });
        }
        return left;
    }

    NodePtr parseFactor()
    {
        if (keyword("not")) {
            NodePtr inner = parseFactor();
            return inner ? std::make_shared<Node>(Node { Node::Kind::notNode, inner, nullptr, {}, {}, {} }) : nullptr;
        }
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '(') {
            ++m_pos;
            NodePtr inner = parseOr();
            skipSpace();
            if (!inner || m_pos >= m_text.size() || m_text[m_pos] != ')') {
                return nullptr;
            }
            ++m_pos;
            return inner;
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        skipSpace();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos])) {
            ++m_pos;
        }
        if (m_pos == start) {
            return nullptr;
        }
        const std::string property(m_text.substr(start, m_pos - start));
        if (keyword("is")) {
            const bool negated = keyword("not");
            if (!keyword("null")) {
                return nullptr;
            }
            auto node = std::make_shared<Node>(Node { Node::Kind::isNull, nullptr, nullptr, property, {}, {} });
            return negated ? std::make_shared<Node>(Node { Node::Kind::notNode, node, nullptr, {}, {}, {} }) : node;
        }
        if (keyword("like")) {
            const std::optional<Json> pattern = parseValue();
            if (!pattern || !pattern->is_string()) {
                return nullptr;
            }
            return std::make_shared<Node>(Node { Node::Kind::like, nullptr, nullptr, property, "like", *pattern });
        }
        skipSpace();
        std::string_view op;
        for (const std::string_view candidate : { "<>", "!=", "<=", ">=", "=", "<", ">" }) {
            if (m_text.substr(m_pos, candidate.size()) == candidate) {
                op = candidate;
                m_pos += candidate.size();
                break;
            }
        }
        if (op.empty()) {
            return nullptr;
        }
        const std::optional<Json> value = parseValue();
        if (!value) {
            return nullptr;
        }
        return std::make_shared<Node>(Node { Node::Kind::compare, nullptr, nullptr, property, std::string(op), *value });
    }

    std::optional<Json> parseValue()
    {
        skipSpace();
        if (m_pos >= m_text.size()) {
            return std::nullopt;
        }
        const char quote = m_text[m_pos];
        if (quote == '\'' || quote == '"') {
            std::string value;
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != quote) {
                if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size()) {
                    ++m_pos;
                }
                value.push_back(m_text[m_pos++]);
            }
            if (m_pos >= m_text.size()) {
                return std::nullopt;
            }
            ++m_pos;
            return Json(value);
        }
        if (keyword("true")) {
            return Json(true);
        }
        if (keyword("false")) {
            return Json(false);
        }
        if (keyword("null")) {
            return Json(nullptr);
        }
        const std::size_t start = m_pos;
        while (m_pos < m_text.size()
            && (std::isdigit(static_cast<unsigned char>(m_text[m_pos])) != 0 || m_text[m_pos] == '-' || m_text[m_pos] == '.')) {
            ++m_pos;
        }
        if (m_pos == start) {
            return std::nullopt;
        }
        char* end = nullptr;
        const std::string number(m_text.substr(start, m_pos - start));
        const double parsed = std::strtod(number.c_str(), &end);
        if (end != number.c_str() + number.size()) {
            return std::nullopt;
        }
        return Json(parsed);
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

const Json* findProperty(const Json& instance, const std::string& name)
{
    if (!instance.is_object()) {
        return nullptr;
    }
    const std::string wanted = toLower(name);
    for (auto it = instance.begin(); it != instance.end(); ++it) {
        if (toLower(it.key()) == wanted) {
            return &it.value();
        }
    }
    return nullptr;
}

std::optional<double> asNumber(const Json& value)
{
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1.0 : 0.0;
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        if (!text.empty() && end == text.c_str() + text.size()) {
            return parsed;
        }
    }
    return std::nullopt;
}

// -1, 0 or 1; none when the two cannot be compared.
std::optional<int> compareValues(const Json& actual, const Json& wanted)
{
    if (actual.is_null() || wanted.is_null()) {
        return std::nullopt;
    }
    if (wanted.is_string() && actual.is_string()) {
        const std::string a = toLower(actual.get<std::string>());
        const std::string b = toLower(wanted.get<std::string>());
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const std::optional<double> a = asNumber(actual);
    const std::optional<double> b = asNumber(wanted);
    if (!a || !b) {
        return std::nullopt;
    }
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

bool likeMatches(std::string_view text, std::string_view pattern)
{
    if (pattern.empty()) {
        return text.empty();
    }
    if (pattern.front() == '%') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (likeMatches(text.substr(skip), pattern.substr(1))) {
                return true;
            }
        }
        return false;
    }
    if (text.empty()) {
        return false;
    }
    if (pattern.front() == '_' || pattern.front() == text.front()) {
        return likeMatches(text.substr(1), pattern.substr(1));
    }
    return false;
}

bool evaluate(const Node& node, const Json& instance)
{
    switch (node.kind) {
    case Node::Kind::orNode:
        return evaluate(*node.left, instance) || evaluate(*node.right, instance);
    case Node::Kind::andNode:
        return evaluate(*node.left, instance) && evaluate(*node.right, instance);
    case Node::Kind::notNode:
        return !evaluate(*node.left, instance);
    case Node::Kind::isNull: {
        const Json* value = findProperty(instance, node.property);
        return value == nullptr || value->is_null();
    }
    case Node::Kind::like: {
        const Json* value = findProperty(instance, node.property);
        return value != nullptr && value->is_string()
            && likeMatches(toLower(value->get<std::string>()), toLower(node.value.get<std::string>()));
    }
    case Node::Kind::compare: {
        const Json* value = findProperty(instance, node.property);
        const std::optional<int> order = value != nullptr ? compareValues(*value, node.value) : std::nullopt;
        if (!order) {
            return false;
        }
        if (node.op == "=") {
            return *order == 0;
        }
        if (node.op == "<>" || node.op == "!=") {
            return *order != 0;
        }
        if (node.op == "<") {
            return *order < 0;
        }
        if (node.op == ">") {
            return *order > 0;
        }
        if (node.op == "<=") {
            return *order <= 0;
        }
        return *order >= 0;
    }
    }
    return false;
}

} // namespace

std::optional<WqlFilter> WqlFilter::parse(std::string_view condition)
{
    NodePtr root = WqlParser(condition).parseAll();
    if (!root) {
        return std::nullopt;
    }
    return WqlFilter(std::move(root));
}

bool WqlFilter::matches(const Json& instance) const
{
    return evaluate(*m_root, instance);
}

Json selectProperties(const Json& instance, const std::vector<std::string>& properties)
{
    if (properties.empty()) {
        return instance;
    }
    Json selected = Json::object();
    for (const std::string& property : properties) {
        const Json* value = findProperty(instance, property);
        selected[property] = value != nullptr ? *value : Json(nullptr);
    }
    return selected;
}

} // namespace simhost
