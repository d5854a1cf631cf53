#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace brenvik {

// The command that opens Explorer on the folder of `path` with the file
// selected: "explorer.exe" with the single argument "/select," and the path,
// unchanged (no blank, no quotes added).
QStringList explorerSelectArguments(const QString& path);

// Starts Explorer that way; completes once it has started or failed to, and
// reports nothing either way.
QCoro::Task<void> showInExplorer(QString path);

} // namespace brenvik
