#include "system/win32/machine_profile_posix.h"
#include "system/win32/registry.h"

namespace brenvik::win32 {

// The profile's "registry" maps "HKCU\<sub key>" to its values, each
// {"type": "REG_SZ", "data": "..."}.
std::optional<std::u16string> readCurrentUserString(std::u16string_view subKey, std::u16string_view valueName)
{
    const nlohmann::json facts = simulatedWindowsFacts();
    const auto registry = facts.is_object() ? facts.find("registry") : facts.end();
    if (!facts.is_object() || registry == facts.end() || !registry->is_object()) {
        return std::nullopt;
    }
    const auto key = registry->find("HKCU\\" + toUtf8(subKey));
    if (key == registry->end() || !key->is_object()) {
        return std::nullopt;
    }
    const auto value = key->find(toUtf8(valueName));
    if (value == key->end() || !value->is_object() || value->value("type", "") != "REG_SZ") {
        return std::nullopt;
    }
    const auto data = value->find("data");
    if (data == value->end() || !data->is_string()) {
        return std::nullopt;
    }
    std::u16string text = toUtf16(data->get<std::string>());
    text.resize(text.find(u'\0') == std::u16string::npos ? text.size() : text.find(u'\0'));
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace brenvik::win32
