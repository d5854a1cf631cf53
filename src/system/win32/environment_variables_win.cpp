#include "system/win32/environment_variables.h"
#include "system/win32/system_function_win.h"

#include <new>

namespace brenvik::win32 {

namespace {

using GetEnvironmentVariableWFunction = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);
using GetLastErrorFunction = DWORD(WINAPI*)();
using SetLastErrorFunction = void(WINAPI*)(DWORD);

} // namespace

std::optional<std::u16string> environmentVariable(std::u16string_view name)
{
    static const auto getVariable = systemFunction<GetEnvironmentVariableWFunction>(L"kernel32.dll", "GetEnvironmentVariableW");
    static const auto getLastError = systemFunction<GetLastErrorFunction>(L"kernel32.dll", "GetLastError");
    static const auto setLastError = systemFunction<SetLastErrorFunction>(L"kernel32.dll", "SetLastError");
    if (getVariable == nullptr || getLastError == nullptr || setLastError == nullptr) {
        return std::nullopt;
    }
    try {
        const std::u16string key(name);
        std::u16string buffer(256, u'\0');
        for (;;) {
            setLastError(ERROR_SUCCESS);
            const DWORD length = getVariable(wide(key), wide(buffer.data()), static_cast<DWORD>(buffer.size()));
            if (length == 0) {
                // An empty value is set; a missing one fails with ERROR_ENVVAR_NOT_FOUND.
                if (getLastError() == ERROR_SUCCESS) {
                    return std::u16string();
                }
                return std::nullopt;
            }
            if (length < buffer.size()) {
                buffer.resize(length);
                return buffer;
            }
            // Too small: `length` counts the terminating NUL; the value may grow meanwhile.
            buffer.assign(length, u'\0');
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::u16string temporaryFolder()
{
    std::u16string buffer(MAX_PATH + 1, u'\0');
    DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), wide(buffer.data()));
    if (length > buffer.size()) {
        buffer.assign(length, u'\0');
        length = GetTempPathW(static_cast<DWORD>(buffer.size()), wide(buffer.data()));
    }
    buffer.resize(length < buffer.size() ? length : 0);
    // "C:\Users\a\AppData\Local\Temp\" → without its last separator; "C:\" keeps it.
    while (buffer.size() > 3 && buffer.back() == u'\\') {
        buffer.pop_back();
    }
    return buffer;
}

} // namespace brenvik::win32
