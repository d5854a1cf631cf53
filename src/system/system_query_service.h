#pragma once

#include "base/app_container.h"
#include "base/json.h"
#include "system/powershell_daemon.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace brenvik {

// Named text parameters of a script, in the order they are set.
using ScriptParameters = QList<QPair<QString, QString>>;

// What every feature uses to ask Windows through PowerShell: CIM queries and
// the shipped scripts, each answered with JSON.
class SystemQueryService {
public:
    // Script assets are read from `assetRoot` + "/" + their asset path; by
    // default the folder of the executable.
    explicit SystemQueryService(PowerShellDaemon& daemon, QString assetRoot = defaultAssetRoot());

    // Runs one command and decodes its reply. An empty reply is an empty list
    // in list mode and otherwise the FormatError "Empty response from
    // PowerShell"; in list mode a single value becomes a one-item list.
    QCoro::Task<Json> runJson(QString command, bool list = false, std::chrono::milliseconds timeout = std::chrono::seconds(20),
        std::optional<LongCommand> longCommand = std::nullopt);

    // The instances of a CIM class, each a map of the requested properties
    // (with no properties, the whole instance).
    QCoro::Task<std::vector<Json>> queryCim(QString className, QStringList properties,
        std::optional<QString> filter = std::nullopt, QString cimNamespace = QStringLiteral("root\\cimv2"));

    // The first instance in root\cimv2, or none when the class has none.
    QCoro::Task<std::optional<Json>> queryCimFirst(
        QString className, QStringList properties, std::optional<QString> filter = std::nullopt);

    // Runs a script asset ("assets/scripts/probes/....ps1") with its
    // parameters set as PowerShell string variables in front of it, and decodes
    // its reply; the daemon's 20 s apply when no time-out is given. A long
    // command (powershell_daemon.h) may go on after the time-out.
    QCoro::Task<Json> runScript(QString assetPath, ScriptParameters parameters = {},
        std::optional<std::chrono::milliseconds> timeout = std::nullopt, std::optional<LongCommand> longCommand = std::nullopt);

    // The asset's text, read once and then kept. Throws PathNotFoundError when
    // it is missing and FileSystemError when it cannot be read.
    QString loadScriptAsset(const QString& assetPath);

    static QString defaultAssetRoot();

private:
    PowerShellDaemon& m_daemon;
    QString m_assetRoot;
    QHash<QString, QString> m_assetTexts;
};

// Throws std::invalid_argument naming the property when it is not a plain name.
void checkCimPropertyName(const QString& name);
QString buildCimSelection(
    const QString& className, const std::optional<QString>& filter, const QString& cimNamespace, const QStringList& properties);
QString buildCimQuery(
    const QString& className, const QStringList& properties, const std::optional<QString>& filter, const QString& cimNamespace);
QString buildCimFirstQuery(const QString& className, const QStringList& properties, const std::optional<QString>& filter);
// A value read from the registry or the file system, made fit to pass as a
// script parameter: every run of line breaks becomes one blank, then the ends
// are trimmed.
QString oneLineParameter(const QString& value);
// One line "$Name = 'value'" per parameter; throws std::invalid_argument
// "Invalid PS variable name: " + name for a name that is not a plain name.
QString buildPsVariablePrelude(const ScriptParameters& parameters);

// A value taken from the registry or the file system, made one line before it
// becomes a script parameter: every run of carriage returns and line feeds
// becomes one blank, then the text is trimmed.
QString oneLineScriptValue(const QString& value);

inline const HolderDef<SystemQueryService> systemQueryServiceHolder { "systemQueryService",
    [](AppContainer& container) { return std::make_unique<SystemQueryService>(container.read(powerShellDaemonHolder)); } };

} // namespace brenvik
