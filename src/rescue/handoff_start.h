#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "rescue/display_handoff.h"
#include "rescue/driver_infs.h"
#include "system/system_query_service.h"
#include "system/system_tools.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// Empties the hand-off folder (creating it and its parents) and writes
// "pending.json": the package folder and the local time of writing. Returns
// the path of "result.json", which the installation writes. Throws
// FileSystemError when the folder or the file cannot be written.
QString writeHandoffPending(const QString& handoffFolder, const QString& packageFolder, const QDateTime& now);

// The bytes of "install_display.ps1": a UTF-8 byte-order mark (Windows
// PowerShell reads a file without one in the ANSI code page), the parameter
// lines of the query service, a line feed and the script asset's text.
QByteArray handoffScriptBytes(const ScriptParameters& parameters, const QString& assetText);

// Starts a program with no standard streams, not waited for and free to
// outlive this one; throws ProcessStartError when it cannot be started.
void startDetachedProcess(const ToolCommand& command);

// Starts the hand-off script in a PowerShell of its own that lives on after
// the program ends (the program must be closed while graphics drivers install).
class DisplayDriverLauncher {
public:
    using StartDetached = std::function<void(const ToolCommand&)>;

    explicit DisplayDriverLauncher(StartDetached startDetached = startDetachedProcess);

    // PowerShell from the system folder, hidden, running `scriptPath`; a
    // failure to start is thrown.
    void start(const QString& scriptPath) const;

    // "-NoLogo" … "-File" and the script path.
    static QStringList arguments(const QString& scriptPath);

private:
    StartDetached m_startDetached;
};

inline const HolderDef<DisplayDriverLauncher> displayDriverLauncherHolder { "displayDriverLauncher",
    [](AppContainer&) { return std::make_unique<DisplayDriverLauncher>(); } };

class FileLayer;

inline constexpr char kDisplayRestoreScript[] = "assets/scripts/actions/rescue_restore_display.ps1";

// Who is handing over: the program's own process id and executable, and the
// time written into "pending.json".
struct HandoffProcess {
    qint64 processId = 0;
    QString executable;
    QDateTime now;
};
HandoffProcess currentHandoffProcess();

// Prepares the package's graphics-driver INF files, writes the hand-off folder
// ("pending.json" and "install_display.ps1") and starts the script with
// `start`. Returns once it was started. Fails when the package holds no
// graphics driver ("no display drivers in " + the package folder) and when
// any step fails; after a failure in writing or starting, the plain copies and
// the hand-off folder are gone again.
QCoro::Task<void> startDisplayHandoff(QString handoffFolder, QString packageFolder, SystemQueryService& service,
    std::shared_ptr<FileLayer> files, PackageSealing sealing, std::function<void(const QString& scriptPath)> start,
    HandoffProcess process = currentHandoffProcess());

// The hand-off folder, worked out once, off the user-interface thread.
class HandoffDirectory : public AsyncHolder<QString> {
public:
    explicit HandoffDirectory(std::function<QString()> locate);
    QCoro::Task<QString> folder();

private:
    std::function<QString()> m_locate;
};

inline const HolderDef<HandoffDirectory> handoffDirectoryHolder { "rescueHandoffDirectory",
    [](AppContainer&) { return std::make_unique<HandoffDirectory>(rescueHandoffDirectory); } };

} // namespace brenvik
