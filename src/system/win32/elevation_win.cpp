#include "system/win32/elevation.h"
#include "system/win32/system_function_win.h"

#include <new>
#include <string>

namespace brenvik::win32 {

namespace {

using GetCurrentProcessFunction = HANDLE(WINAPI*)();
using OpenProcessTokenFunction = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
using GetTokenInformationFunction = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
using CloseHandleFunction = BOOL(WINAPI*)(HANDLE);
using ShellExecuteWFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

} // namespace

bool isTokenElevated()
{
    static const auto getCurrentProcess = systemFunction<GetCurrentProcessFunction>(L"kernel32.dll", "GetCurrentProcess");
    static const auto openProcessToken = systemFunction<OpenProcessTokenFunction>(L"advapi32.dll", "OpenProcessToken");
    static const auto getTokenInformation = systemFunction<GetTokenInformationFunction>(L"advapi32.dll", "GetTokenInformation");
    static const auto closeHandle = systemFunction<CloseHandleFunction>(L"kernel32.dll", "CloseHandle");
    if (getCurrentProcess == nullptr || openProcessToken == nullptr || getTokenInformation == nullptr || closeHandle == nullptr) {
        return false;
    }
    HANDLE token = nullptr;
    if (!openProcessToken(getCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    DWORD elevation = 0;
    DWORD returned = 0;
    const bool elevated = getTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &returned) && elevation != 0;
    if (token != nullptr) {
        closeHandle(token);
    }
    return elevated;
}

std::intptr_t shellExecuteRunas(std::u16string_view file, std::u16string_view parameters)
{
    static const auto shellExecute = systemFunction<ShellExecuteWFunction>(L"shell32.dll", "ShellExecuteW");
    if (shellExecute == nullptr) {
        return 0;
    }
    try {
        const std::u16string operation = u"runas";
        const std::u16string fileText(file);
        const std::u16string parameterText(parameters);
        const HINSTANCE result
            = shellExecute(nullptr, wide(operation), wide(fileText), wide(parameterText), nullptr, SW_SHOWNORMAL);
        return reinterpret_cast<std::intptr_t>(result);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

} // namespace brenvik::win32
