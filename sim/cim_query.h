#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

using Json = nlohmann::ordered_json;

// A CIM query exactly as the program phrases it: the instances of a class
// (optionally filtered and reduced to some properties) converted to JSON, or
// the first of them.
struct CimQuery {
    std::string cimNamespace = "root\\cimv2";
    std::string className;
    std::optional<std::string> filter;
    std::vector<std::string> properties;
    bool firstOnly = false;
};

// None when the command is not one of the two query forms.
std::optional<CimQuery> parseCimQuery(std::string_view command);

// A WQL condition: comparisons (=, <>, !=, <, >, <=, >=, LIKE with % and _,
// IS [NOT] NULL) of a property with a text, number, TRUE, FALSE or NULL,
// joined by AND, OR, NOT and parentheses. Texts compare without regard to case.
class WqlFilter {
public:
    // None when the text is not such a condition (Windows answers "Invalid query").
    static std::optional<WqlFilter> parse(std::string_view condition);
    bool matches(const Json& instance) const;

    struct Node;

private:
    explicit WqlFilter(std::shared_ptr<const Node> root)
        : m_root(std::move(root))
    {
    }
    std::shared_ptr<const Node> m_root;
};

// The instance reduced to the given properties, in their order; a property the
// instance lacks is null, as Select-Object makes it. No properties: unchanged.
Json selectProperties(const Json& instance, const std::vector<std::string>& properties);

} // namespace simhost
