#include "system/win32/system_tools.h"

#include "system/win32/machine_profile_posix.h"

#include <cstdlib>
#include <filesystem>

namespace brenvik::win32 {

namespace {

// Beside the running program, unless BRENVIK_SIMHOST names it (test programs
// live in another folder than the host).
std::u16string simulatedHostPath()
{
    const char* named = std::getenv("BRENVIK_SIMHOST");
    if (named != nullptr && *named != '\0') {
        return toUtf16(named);
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return toUtf16((executable.parent_path() / "brenvik-simhost").string());
}

} // namespace

std::optional<ToolStart> systemToolStart(std::u16string_view executable)
{
    std::optional<std::u16string> name = knownSystemToolName(executable);
    if (!name) {
        return std::nullopt;
    }
    return ToolStart { simulatedHostPath(), { u"tool", std::move(*name) } };
}

std::u16string powerShellProgram()
{
    return simulatedHostPath();
}

} // namespace brenvik::win32
