#include "system/win32/registry.h"
#include "system/win32/system_function_win.h"

#include <new>

namespace brenvik::win32 {

namespace {

using RegGetValueWFunction = LONG(WINAPI*)(HKEY, LPCWSTR, LPCWSTR, DWORD, LPDWORD, PVOID, LPDWORD);

// Without RRF_NOEXPAND an expandable string is expanded first and then passes
// the plain-string filter; with it, such a value is refused as a wrong type.
constexpr DWORD kPlainStringOnly = RRF_RT_REG_SZ | RRF_NOEXPAND;

} // namespace

std::optional<std::u16string> readCurrentUserString(std::u16string_view subKey, std::u16string_view valueName)
{
    static const auto regGetValue = systemFunction<RegGetValueWFunction>(L"advapi32.dll", "RegGetValueW");
    if (regGetValue == nullptr) {
        return std::nullopt;
    }
    try {
        const std::u16string key(subKey);
        const std::u16string name(valueName);
        DWORD size = 0;
        if (regGetValue(HKEY_CURRENT_USER, wide(key), wide(name), kPlainStringOnly, nullptr, nullptr, &size) != ERROR_SUCCESS
            || size < 2) {
            return std::nullopt;
        }
        std::u16string buffer(size / 2, u'\0');
        if (regGetValue(HKEY_CURRENT_USER, wide(key), wide(name), kPlainStringOnly, nullptr, buffer.data(), &size)
            != ERROR_SUCCESS) {
            return std::nullopt;
        }
        buffer.resize(buffer.find(u'\0') == std::u16string::npos ? buffer.size() : buffer.find(u'\0'));
        if (buffer.empty()) {
            return std::nullopt;
        }
        return buffer;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace brenvik::win32
