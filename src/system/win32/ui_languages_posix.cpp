#include "system/win32/machine_profile_posix.h"
#include "system/win32/ui_languages.h"

namespace brenvik::win32 {

std::vector<std::u16string> preferredUiLanguages()
{
    const nlohmann::json facts = simulatedWindowsFacts();
    std::vector<std::u16string> languages;
    if (!facts.is_object() || !facts.contains("preferredUiLanguages") || !facts["preferredUiLanguages"].is_array()) {
        return languages;
    }
    for (const nlohmann::json& language : facts["preferredUiLanguages"]) {
        if (language.is_string() && !language.get<std::string>().empty()) {
            languages.push_back(toUtf16(language.get<std::string>()));
        }
    }
    return languages;
}

} // namespace brenvik::win32
