#include "rescue/handoff_start.h"

#include "rescue/display_inf.h"
#include "system/file_layer.h"
#include "system/probe_errors.h"
#include "system/thread_pool_task.h"
#include "system/windows_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSaveFile>

namespace brenvik {

QString writeHandoffPending(const QString& handoffFolder, const QString& packageFolder, const QDateTime& now)
{
    QDir folder(handoffFolder);
    folder.removeRecursively();
    if (!QDir().mkpath(handoffFolder)) {
        throw FileSystemError("cannot create the hand-off folder " + handoffFolder.toStdString());
    }
    Json pending = Json::object();
    pending["packagePath"] = packageFolder.toStdString();
    pending["startedAt"] = now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toStdString();
    QSaveFile file(folder.filePath(QStringLiteral("pending.json")));
    const std::string text = pending.dump();
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 || !file.commit()) {
        throw FileSystemError("cannot write " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
    }
    return folder.filePath(QStringLiteral("result.json"));
}

QByteArray handoffScriptBytes(const ScriptParameters& parameters, const QString& assetText)
{
    return QByteArray("\xEF\xBB\xBF") + (buildPsVariablePrelude(parameters) + QLatin1Char('\n') + assetText).toUtf8();
}

void startDetachedProcess(const ToolCommand& command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        throw ProcessStartError("cannot start " + command.program.toStdString() + ": " + process.errorString().toStdString());
    }
}

DisplayDriverLauncher::DisplayDriverLauncher(StartDetached startDetached)
    : m_startDetached(std::move(startDetached))
{
}

QStringList DisplayDriverLauncher::arguments(const QString& scriptPath)
{
    return { QStringLiteral("-NoLogo"), QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
        QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"), QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"),
        QStringLiteral("-File"), scriptPath };
}

void DisplayDriverLauncher::start(const QString& scriptPath) const
{
    // By its absolute path: a "powershell.exe" in the working folder must not run elevated in its place.
    m_startDetached(systemToolCommand(QStringLiteral("powershell"), arguments(scriptPath)));
}

HandoffProcess currentHandoffProcess()
{
    return { QCoreApplication::applicationPid(), QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
        QDateTime::currentDateTime() };
}

namespace {

QString jsonPathList(const QStringList& paths)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact));
}

void writeScript(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw FileSystemError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
}

} // namespace

QCoro::Task<void> startDisplayHandoff(QString handoffFolder, QString packageFolder, SystemQueryService& service,
    std::shared_ptr<FileLayer> files, PackageSealing sealing, std::function<void(const QString& scriptPath)> start,
    HandoffProcess process)
{
    const QSet<QString> adapters = co_await presentDisplayDeviceIds(service);
    auto prepare = [files, drivers = joinWindowsPath(packageFolder, QStringLiteral("drivers")), adapters, sealing] {
        return prepareDisplayInfs(*files, drivers, adapters, sealing);
    };
    const DisplayInfPreparation prepared = co_await onThreadPool(std::move(prepare));
    if (prepared.install.isEmpty()) {
        throw std::runtime_error("no display drivers in " + packageFolder.toStdString());
    }
    try {
        const QString resultFile = writeHandoffPending(handoffFolder, packageFolder, process.now);
        const ScriptParameters parameters {
            { QStringLiteral("ParentPid"), QString::number(process.processId) },
            { QStringLiteral("InfList"), jsonPathList(prepared.install) },
            { QStringLiteral("CleanupList"), jsonPathList(prepared.cleanup) },
            { QStringLiteral("ResultFile"), QDir::toNativeSeparators(resultFile) },
            { QStringLiteral("PackageFolder"), packageFolder },
            { QStringLiteral("AppExe"), process.executable },
        };
        const QString script = QDir(handoffFolder).filePath(QStringLiteral("install_display.ps1"));
        writeScript(script, handoffScriptBytes(parameters, service.loadScriptAsset(QString::fromLatin1(kDisplayRestoreScript))));
        start(QDir::toNativeSeparators(script));
    } catch (...) {
        removeFilesQuietly(*files, prepared.cleanup);
        QDir(handoffFolder).removeRecursively();
        throw;
    }
}

HandoffDirectory::HandoffDirectory(std::function<QString()> locate)
    : m_locate(std::move(locate))
{
}

QCoro::Task<QString> HandoffDirectory::folder()
{
    if (const QString* known = state().valueOrNull()) {
        co_return *known;
    }
    try {
        auto locate = m_locate;
        const QString found = co_await onThreadPool(std::move(locate));
        setState(AsyncValue<QString>::data(found));
        co_return found;
    } catch (...) {
        setState(AsyncValue<QString>::error(std::current_exception()));
        throw;
    }
}

} // namespace brenvik
