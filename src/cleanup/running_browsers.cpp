#include "cleanup/running_browsers.h"

#include "system/json_readers.h"

namespace brenvik {

const QStringList& browserKeys()
{
    static const QStringList keys { QStringLiteral("chrome"), QStringLiteral("msedge"), QStringLiteral("brave"),
        QStringLiteral("vivaldi"), QStringLiteral("opera"), QStringLiteral("firefox") };
    return keys;
}

QString browserDisplayName(const QString& key)
{
    static const QHash<QString, QString> names { { QStringLiteral("chrome"), QStringLiteral("Chrome") },
        { QStringLiteral("msedge"), QStringLiteral("Edge") }, { QStringLiteral("brave"), QStringLiteral("Brave") },
        { QStringLiteral("vivaldi"), QStringLiteral("Vivaldi") }, { QStringLiteral("opera"), QStringLiteral("Opera") },
        { QStringLiteral("firefox"), QStringLiteral("Firefox") } };
    return names.value(key, key);
}

QString runningBrowsersFilter()
{
    QStringList pieces;
    for (const QString& key : browserKeys()) {
        pieces.append(QStringLiteral("Name='") + key + QStringLiteral(".exe'"));
    }
    return pieces.join(QStringLiteral(" OR "));
}

QCoro::Task<QSet<QString>> findRunningBrowsers(SystemQueryService& service)
{
    const QString className = QStringLiteral("Win32_Process");
    const QStringList properties { QStringLiteral("Name") };
    std::vector<Json> processes;
    try {
        processes = co_await service.queryCim(className, properties, runningBrowsersFilter());
    } catch (const std::exception&) {
        processes.clear();
    }
    QSet<QString> running;
    for (const Json& process : processes) {
        const QString name = jsonText(jsonField(process, "Name")).toLower();
        for (const QString& key : browserKeys()) {
            if (name == key + QStringLiteral(".exe")) {
                running.insert(key);
            }
        }
    }
    co_return running;
}

} // namespace brenvik
