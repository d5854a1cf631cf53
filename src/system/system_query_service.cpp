#include "system/system_query_service.h"

#include "system/probe_errors.h"
#include "system/quoting.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <stdexcept>

namespace brenvik {

namespace {

constexpr int kCimJsonDepth = 8;
const QString kDefaultNamespace = QStringLiteral("root\\cimv2");

bool isPlainName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

QString convertToJson()
{
    return QStringLiteral("ConvertTo-Json -Depth ") + QString::number(kCimJsonDepth) + QStringLiteral(" -Compress");
}

Json decodeJson(const QString& text)
{
    try {
        return Json::parse(text.toStdString());
    } catch (const Json::parse_error& e) {
        throw FormatError(e.what());
    }
}

} // namespace

void checkCimPropertyName(const QString& name)
{
    if (!isPlainName(name)) {
        throw std::invalid_argument("Invalid argument (properties): not a CIM property name: \"" + name.toStdString() + "\"");
    }
}

QString buildCimSelection(
    const QString& className, const std::optional<QString>& filter, const QString& cimNamespace, const QStringList& properties)
{
    for (const QString& property : properties) {
        checkCimPropertyName(property);
    }
    QString selection = QStringLiteral("@(Get-CimInstance ");
    if (cimNamespace != kDefaultNamespace) {
        selection += QStringLiteral("-Namespace '") + quotePsLiteral(cimNamespace) + QStringLiteral("' ");
    }
    selection += QStringLiteral("-ClassName '") + quotePsLiteral(className) + QStringLiteral("' ");
    if (filter) {
        selection += QStringLiteral("-Filter '") + quotePsLiteral(*filter) + QStringLiteral("' ");
    }
    if (!properties.isEmpty()) {
        selection += QStringLiteral("| Select-Object ") + properties.join(QLatin1Char(',')) + QLatin1Char(' ');
    }
    return selection + QStringLiteral(") ");
}

QString buildCimQuery(
    const QString& className, const QStringList& properties, const std::optional<QString>& filter, const QString& cimNamespace)
{
    return buildCimSelection(className, filter, cimNamespace, properties) + QStringLiteral("| ") + convertToJson();
}

QString buildCimFirstQuery(const QString& className, const QStringList& properties, const std::optional<QString>& filter)
{
    return QStringLiteral("$r = ") + buildCimSelection(className, filter, kDefaultNamespace, properties)
        + QStringLiteral("; if ($r.Count -gt 0) { $r[0] | ") + convertToJson() + QStringLiteral(" } else { 'null' }");
}

QString oneLineParameter(const QString& value)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    return QString(value).replace(lineBreaks, QStringLiteral(" ")).trimmed();
}

QString buildPsVariablePrelude(const ScriptParameters& parameters)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString prelude;
    for (const auto& [name, value] : parameters) {
        if (!isPlainName(name)) {
            throw std::invalid_argument("Invalid PS variable name: " + name.toStdString());
        }
        prelude += QLatin1Char('$') + name + QStringLiteral(" = '")
            + quotePsLiteral(QString(value).replace(lineBreak, QStringLiteral(" "))) + QStringLiteral("'\n");
    }
    return prelude;
}

QString oneLineScriptValue(const QString& value)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    return QString(value).replace(lineBreaks, QStringLiteral(" ")).trimmed();
}

SystemQueryService::SystemQueryService(PowerShellDaemon& daemon, QString assetRoot)
    : m_daemon(daemon)
    , m_assetRoot(std::move(assetRoot))
{
}

QString SystemQueryService::defaultAssetRoot()
{
    return QCoreApplication::applicationDirPath();
}

QCoro::Task<Json> SystemQueryService::runJson(
    QString command, bool list, std::chrono::milliseconds timeout, std::optional<LongCommand> longCommand)
{
    const QString text = (co_await m_daemon.run(command, timeout, longCommand)).trimmed();
    if (text.isEmpty()) {
        if (list) {
            co_return Json::array();
        }
        throw FormatError("Empty response from PowerShell");
    }
    Json decoded = decodeJson(text);
    if (list && !decoded.is_array()) {
        co_return Json::array({ std::move(decoded) });
    }
    co_return decoded;
}

QCoro::Task<std::vector<Json>> SystemQueryService::queryCim(
    QString className, QStringList properties, std::optional<QString> filter, QString cimNamespace)
{
    const QString query = buildCimQuery(className, properties, filter, cimNamespace);
    const Json reply = co_await runJson(query, true);
    std::vector<Json> instances;
    instances.reserve(reply.size());
    for (const Json& item : reply) {
        if (!item.is_object()) {
            throw FormatError("Expected objects from CIM query");
        }
        instances.push_back(item);
    }
    co_return instances;
}

QCoro::Task<std::optional<Json>> SystemQueryService::queryCimFirst(
    QString className, QStringList properties, std::optional<QString> filter)
{
    const QString query = buildCimFirstQuery(className, properties, filter);
    Json reply = co_await runJson(query);
    if (reply.is_null()) {
        co_return std::nullopt;
    }
    if (!reply.is_object()) {
        throw FormatError("Expected object from CIM single query");
    }
    co_return reply;
}

QCoro::Task<Json> SystemQueryService::runScript(QString assetPath, ScriptParameters parameters,
    std::optional<std::chrono::milliseconds> timeout, std::optional<LongCommand> longCommand)
{
    const QString prelude = buildPsVariablePrelude(parameters);
    const QString script = prelude + QLatin1Char('\n') + loadScriptAsset(assetPath);
    co_return co_await runJson(script, false, timeout.value_or(std::chrono::seconds(20)), longCommand);
}

QString SystemQueryService::loadScriptAsset(const QString& assetPath)
{
    const auto cached = m_assetTexts.constFind(assetPath);
    if (cached != m_assetTexts.constEnd()) {
        return *cached;
    }
    QFile file(m_assetRoot + QLatin1Char('/') + assetPath);
    if (!file.exists()) {
        throw PathNotFoundError("script asset not found: " + assetPath.toStdString());
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError("script asset unreadable: " + assetPath.toStdString() + ": " + file.errorString().toStdString());
    }
    // The decoder drops a byte-order mark at the start: the staged file gets its own.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        throw FormatError("script asset is not UTF-8: " + assetPath.toStdString());
    }
    m_assetTexts.insert(assetPath, text);
    return text;
}

} // namespace brenvik
