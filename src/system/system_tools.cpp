#include "system/system_tools.h"

#include "system/probe_errors.h"

#include "system/win32/system_tools.h"

#include <QDir>

namespace brenvik {

namespace {

QString fromUtf16(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

std::u16string knownToolName(const QString& executable)
{
    std::optional<std::u16string> name = win32::knownSystemToolName(executable.toStdU16String());
    if (!name) {
        throw ProcessStartError("not a known system tool: " + executable.toStdString());
    }
    return std::move(*name);
}

[[noreturn]] void throwToolNotFound(const QString& executable)
{
    // Never a path relative to the current drive.
    throw ProcessStartError(executable.toStdString() + " is not on this machine, or its Windows folder is unknown");
}

} // namespace

QString windowsToolPath(const QString& executable, const WindowsFolders& folders)
{
    const std::optional<std::u16string> path = win32::windowsToolPath(
        knownToolName(executable), win32::WindowsFolders { folders.system.toStdU16String(), folders.windows.toStdU16String() });
    if (!path) {
        throwToolNotFound(executable);
    }
    return fromUtf16(*path);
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
    return PowerShellHost { fromUtf16(win32::powerShellProgram()), powerShellArguments(), {} };
}

ToolCommand systemToolCommand(const QString& executable, const QStringList& arguments)
{
    if (QDir::isAbsolutePath(executable)) {
        return ToolCommand { executable, arguments };
    }
    const std::optional<win32::ToolStart> start = win32::systemToolStart(knownToolName(executable));
    if (!start) {
        throwToolNotFound(executable);
    }
    QStringList all;
    for (const std::u16string& argument : start->leadingArguments) {
        all.append(fromUtf16(argument));
    }
    return ToolCommand { fromUtf16(start->program), all + arguments };
}

} // namespace brenvik
