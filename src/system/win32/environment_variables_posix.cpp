#include "system/win32/environment_variables.h"
#include "system/win32/machine_profile_posix.h"

#include <algorithm>
#include <cctype>

namespace brenvik::win32 {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// The profile's "environment" maps names to texts; a name it lacks is unset.
std::optional<std::u16string> environmentVariable(std::u16string_view name)
{
    const nlohmann::json facts = simulatedWindowsFacts();
    const auto environment = facts.is_object() ? facts.find("environment") : facts.end();
    if (!facts.is_object() || environment == facts.end() || !environment->is_object()) {
        return std::nullopt;
    }
    const std::string wanted = lower(toUtf8(name));
    for (const auto& [key, value] : environment->items()) {
        if (lower(key) == wanted && value.is_string()) {
            return toUtf16(value.get<std::string>());
        }
    }
    return std::nullopt;
}

std::u16string temporaryFolder()
{
    for (const std::u16string_view name : { u"TMP", u"TEMP", u"USERPROFILE", u"SystemRoot", u"windir" }) {
        std::optional<std::u16string> value = environmentVariable(name);
        if (value && !value->empty()) {
            while (value->size() > 3 && (value->back() == u'\\' || value->back() == u'/')) {
                value->pop_back();
            }
            return *value;
        }
    }
    return {};
}

} // namespace brenvik::win32
