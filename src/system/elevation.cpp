#include "system/elevation.h"

#include "system/quoting.h"
#include "system/win32/elevation.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QWindow>

namespace brenvik {

namespace {

// ShellExecuteW gives a value above 32 once the program has started.
constexpr std::intptr_t kLastShellExecuteError = 32;

} // namespace

bool isProcessElevated()
{
    return win32::isTokenElevated();
}

bool relaunchElevated(bool closeAfter, const QStringList& arguments)
{
    return relaunchElevatedAs(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()), closeAfter, arguments);
}

bool relaunchElevatedAs(const QString& executable, bool closeAfter, const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments) {
        quoted.append(quoteWindowsArgument(argument));
    }
    const std::intptr_t result
        = win32::shellExecuteRunas(executable.toStdU16String(), quoted.join(QLatin1Char(' ')).toStdU16String());
    const bool started = result > kLastShellExecuteError;
    if (started && closeAfter) {
        closeAppWindow();
    }
    return started;
}

void closeAppWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->type() == Qt::Window && window->transientParent() == nullptr) {
            window->close();
        }
    }
}

} // namespace brenvik
