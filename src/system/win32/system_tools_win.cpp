#include "system/win32/system_tools.h"

#include "system/win32/system_folders.h"
#include "system/win32/system_function_win.h"

namespace brenvik::win32 {

namespace {

WindowsFolders thisMachinesFolders()
{
    return WindowsFolders { systemDirectory(), windowsDirectory() };
}

bool isFile(const std::u16string& path)
{
    const DWORD attributes = GetFileAttributesW(wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

std::optional<std::u16string> nvidiaSmiPath(const std::u16string& systemFolder, const std::u16string& programFiles)
{
    const std::optional<std::u16string> inSystem = windowsToolPath(u"nvidia-smi", WindowsFolders { systemFolder, {} });
    if (inSystem && isFile(*inSystem)) {
        return inSystem;
    }
    if (programFiles.empty()) {
        return std::nullopt;
    }
    std::u16string inDriverFolder = programFiles + u"\\NVIDIA Corporation\\NVSMI\\nvidia-smi.exe";
    if (isFile(inDriverFolder)) {
        return inDriverFolder;
    }
    return std::nullopt;
}

std::optional<ToolStart> systemToolStart(std::u16string_view executable)
{
    if (knownSystemToolName(executable) == u"nvidia-smi") {
        std::optional<std::u16string> path = nvidiaSmiPath(systemDirectory(), programFilesDirectory());
        if (!path) {
            return std::nullopt;
        }
        return ToolStart { std::move(*path), {} };
    }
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
