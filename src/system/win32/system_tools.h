#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvik::win32 {

// The Windows folders of a machine: "C:\Windows\System32" and "C:\Windows".
struct WindowsFolders {
    std::u16string system;
    std::u16string windows;
};

// The name of the system tool that `executable` names ("powershell",
// "powercfg", "nvidia-smi", "explorer", "pnputil"; letter case and ".exe" do
// not matter), or none when it names no tool the program runs.
std::optional<std::u16string> knownSystemToolName(std::u16string_view executable);

// Where a known system tool lives on a machine with these folders; none for a
// name that is not a known tool or when its folder is unknown (empty), so a
// path is never relative to the current drive.
std::optional<std::u16string> windowsToolPath(std::u16string_view executable, const WindowsFolders& folders);

// A program to start and the arguments that come before the caller's own.
struct ToolStart {
    std::u16string program;
    std::vector<std::u16string> leadingArguments;

    bool operator==(const ToolStart&) const = default;
};

// How this platform starts a known system tool: on Windows by its absolute
// path in this machine's folders, so that no program of the same name in the
// working or search path runs instead; elsewhere through the simulated host's
// "tool NAME" command. None for a name that is not a known tool, when the
// folder cannot be read, or on Windows when "nvidia-smi" is in neither of its
// folders.
std::optional<ToolStart> systemToolStart(std::u16string_view executable);

#if defined(_WIN32)
// Where "nvidia-smi.exe" is: in the system folder, else in "NVIDIA
// Corporation\NVSMI" under the program files folder, where older drivers put
// it; none when neither holds the file (the machine has no NVIDIA driver).
std::optional<std::u16string> nvidiaSmiPath(const std::u16string& systemFolder, const std::u16string& programFiles);
#endif

// The program the PowerShell daemon talks to: Windows PowerShell from the
// system folder, elsewhere the simulated host, which speaks the same
// protocol. Empty when the system folder cannot be read.
std::u16string powerShellProgram();

} // namespace brenvik::win32
