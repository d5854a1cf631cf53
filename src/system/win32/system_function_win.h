#pragma once

#include <string>
#include <windows.h>

namespace brenvik::win32 {

// Looks a function up by name in a library of the system folder (never one
// that happens to lie beside the executable); null when it is missing. Callers
// keep the result in a function-local static, so each is looked up once.
template <typename Function> Function systemFunction(const wchar_t* library, const char* name)
{
    const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The Win32 text arguments are UTF-16 strings; on Windows wchar_t is 16 bits wide.
inline const wchar_t* wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline wchar_t* wide(char16_t* text)
{
    return reinterpret_cast<wchar_t*>(text);
}

} // namespace brenvik::win32
