#include "ui_kit/small_actions.h"

#include "system/system_tools.h"

#include <QProcess>

namespace brenvik {

QStringList explorerSelectArguments(const QString& path)
{
    return {QStringLiteral("/select,") + path};
}

QCoro::Task<void> showInExplorer(QString path)
{
    try {
        const ToolCommand command = systemToolCommand(QStringLiteral("explorer.exe"), explorerSelectArguments(path));
        // Explorer outlives the call; only its start is waited for.
        QProcess::startDetached(command.program, command.arguments);
    } catch (...) {
        // Nothing is reported to the user.
    }
    co_return;
}

} // namespace brenvik
