#include "system/win32/system_tools.h"

#include "system/win32/system_folders.h"

namespace brenvik::win32 {

namespace {

WindowsFolders thisMachinesFolders()
{
    return WindowsFolders { systemDirectory(), windowsDirectory() };
}

} // namespace

std::optional<ToolStart> systemToolStart(std::u16string_view executable)
{
    std::optional<std::u16string> path = windowsToolPath(executable, thisMachinesFolders());
    if (!path) {
        return std::nullopt;
    }
    return ToolStart { std::move(*path), {} };
}

std::u16string powerShellProgram()
{
    return windowsToolPath(u"powershell", thisMachinesFolders()).value_or(std::u16string());
}

} // namespace brenvik::win32
