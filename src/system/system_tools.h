#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// The program the PowerShell daemon starts and talks to. On Windows it is
// Windows PowerShell from the system folder; elsewhere the simulated host,
// which speaks the same protocol. Tests start the simulated host with extra
// arguments or another environment.
struct PowerShellHost {
    QString program;
    QStringList arguments;
    // The program's own environment when none.
    std::optional<QProcessEnvironment> environment;
};

// "-NoLogo" … "-Command" "-": PowerShell reads its commands from standard input.
const QStringList& powerShellArguments();
PowerShellHost defaultPowerShellHost();

// A program to start: its path and arguments.
struct ToolCommand {
    QString program;
    QStringList arguments;

    bool operator==(const ToolCommand&) const = default;
};

// The Windows folders of a machine: "C:\Windows\System32" and "C:\Windows".
struct WindowsFolders {
    QString system;
    QString windows;
};

// Where a system tool lives on a Windows machine with these folders; throws
// ProcessStartError for a name that is not one of the system tools, or when
// its folder is unknown (empty).
QString windowsToolPath(const QString& executable, const WindowsFolders& folders);

// Resolves the system tools the program runs ("powercfg", "nvidia-smi",
// "explorer.exe", "pnputil"; letter case and ".exe" do not matter) to their
// absolute paths in the Windows folders, so that no program of the same name in
// the working or search path is started instead; elsewhere to the simulated
// host's "tool" command. An absolute path is started as given. Any other name
// throws ProcessStartError.
ToolCommand systemToolCommand(const QString& executable, const QStringList& arguments);

} // namespace brenvik
