#include "system/win32/system_function_win.h"
#include "system/win32/ui_languages.h"

#include <algorithm>
#include <new>

namespace brenvik::win32 {

namespace {

using GetUserPreferredUILanguagesFunction = BOOL(WINAPI*)(DWORD, PULONG, PZZWSTR, PULONG);

} // namespace

std::vector<std::u16string> preferredUiLanguages()
{
    static const auto getLanguages
        = systemFunction<GetUserPreferredUILanguagesFunction>(L"kernel32.dll", "GetUserPreferredUILanguages");
    if (getLanguages == nullptr) {
        return {};
    }
    try {
        ULONG count = 0;
        ULONG length = 0;
        if (!getLanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0) {
            return {};
        }
        std::u16string buffer(length, u'\0');
        if (!getLanguages(MUI_LANGUAGE_NAME, &count, wide(buffer.data()), &length)) {
            return {};
        }
        buffer.resize(std::min<std::size_t>(length, buffer.size()));
        std::vector<std::u16string> languages;
        std::size_t start = 0;
        while (start < buffer.size()) {
            const std::size_t end = std::min(buffer.find(u'\0', start), buffer.size());
            if (end > start) {
                languages.push_back(buffer.substr(start, end - start));
            }
            start = end + 1;
        }
        return languages;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace brenvik::win32
