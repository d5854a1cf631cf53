#include "system/system_tools.h"

#include "system/probe_errors.h"

#include <QCoreApplication>
#include <QDir>

#ifdef Q_OS_WIN
#include "system/win32/system_folders.h"
#endif

#include <array>

namespace brenvik {

namespace {

// Where each known tool lives on Windows, relative to the system folder or the Windows folder.
enum class WindowsFolder { system, windows };
struct KnownTool {
    const char* name;
    WindowsFolder folder;
    const char* relativePath;
};
constexpr std::array<KnownTool, 5> kKnownTools = { {
    { "powershell", WindowsFolder::system, "WindowsPowerShell\\v1.0\\powershell.exe" },
    { "powercfg", WindowsFolder::system, "powercfg.exe" },
    { "nvidia-smi", WindowsFolder::system, "nvidia-smi.exe" },
    { "explorer", WindowsFolder::windows, "explorer.exe" },
    { "pnputil", WindowsFolder::system, "pnputil.exe" },
} };

QString toolKey(const QString& executable)
{
    QString key = executable.toLower();
    if (key.endsWith(QLatin1String(".exe"))) {
        key.chop(4);
    }
    return key;
}

const KnownTool* findKnownTool(const QString& executable)
{
    const QString key = toolKey(executable);
    for (const KnownTool& tool : kKnownTools) {
        if (key == QLatin1String(tool.name)) {
            return &tool;
        }
    }
    return nullptr;
}

const KnownTool& knownTool(const QString& executable)
{
    const KnownTool* tool = findKnownTool(executable);
    if (tool == nullptr) {
        throw ProcessStartError("not a known system tool: " + executable.toStdString());
    }
    return *tool;
}

#ifdef Q_OS_WIN
WindowsFolders thisMachinesFolders()
{
    return WindowsFolders { QString::fromStdU16String(win32::systemDirectory()),
        QString::fromStdU16String(win32::windowsDirectory()) };
}
#endif

} // namespace

QString windowsToolPath(const QString& executable, const WindowsFolders& folders)
{
    const KnownTool& tool = knownTool(executable);
    const QString& folder = tool.folder == WindowsFolder::system ? folders.system : folders.windows;
    if (folder.isEmpty()) {
        // Never a path relative to the current drive.
        throw ProcessStartError("the Windows folder of " + executable.toStdString() + " is unknown");
    }
    return folder + QLatin1Char('\\') + QLatin1String(tool.relativePath);
}

const QStringList& powerShellArguments()
{
    static const QStringList arguments = {
        QStringLiteral("-NoLogo"),
        QStringLiteral("-NoProfile"),
        QStringLiteral("-NonInteractive"),
        QStringLiteral("-ExecutionPolicy"),
        QStringLiteral("Bypass"),
        QStringLiteral("-OutputFormat"),
        QStringLiteral("Text"),
        QStringLiteral("-Command"),
        QStringLiteral("-"),
    };
    return arguments;
}

PowerShellHost defaultPowerShellHost()
{
#ifdef Q_OS_WIN
    return PowerShellHost { windowsToolPath(QStringLiteral("powershell"), thisMachinesFolders()), powerShellArguments(), {} };
#else
    return PowerShellHost { simulatedHostPath(), powerShellArguments(), {} };
#endif
}

QString simulatedHostPath()
{
    const QString fromEnvironment = qEnvironmentVariable("BRENVIK_SIMHOST");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/brenvik-simhost");
}

ToolCommand systemToolCommand(const QString& executable, const QStringList& arguments)
{
    if (QDir::isAbsolutePath(executable)) {
        return ToolCommand { executable, arguments };
    }
#ifdef Q_OS_WIN
    return ToolCommand { windowsToolPath(executable, thisMachinesFolders()), arguments };
#else
    const KnownTool& tool = knownTool(executable);
    return ToolCommand { simulatedHostPath(), QStringList { QStringLiteral("tool"), QLatin1String(tool.name) } + arguments };
#endif
}

} // namespace brenvik
