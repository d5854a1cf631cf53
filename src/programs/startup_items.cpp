#include "programs/startup_items.h"

#include "system/json_readers.h"

namespace brenvik {

namespace {

const QString kStartupScript = QStringLiteral("assets/scripts/probes/startup_snapshot.ps1");
const QString kToggleScript = QStringLiteral("assets/scripts/actions/toggle_startup_item.ps1");

} // namespace

StartupItem parseStartupItem(const Json& map)
{
    StartupItem item;
    item.name = jsonText(jsonField(map, "name"));
    item.command = jsonText(jsonField(map, "command"));
    item.source = jsonText(jsonField(map, "source")) == QLatin1String("startupFolder") ? StartupSource::startupFolder
                                                                                        : StartupSource::registryRun;
    item.hive = jsonText(jsonField(map, "hive")) == QLatin1String("localMachine") ? StartupHive::localMachine
                                                                                 : StartupHive::currentUser;
    item.enabled = parseLenientBool(jsonField(map, "enabled"));
    item.approvedKeyPath = jsonText(jsonField(map, "approvedKeyPath"));
    item.approvedValueName = jsonText(jsonField(map, "approvedValueName"));
    return item;
}

QCoro::Task<std::vector<StartupItem>> loadStartupItems(SystemQueryService& service)
{
    const Json reply = co_await service.runScript(kStartupScript);
    std::vector<StartupItem> items;
    for (const Json& map : parseMapList(reply)) {
        items.push_back(parseStartupItem(map));
    }
    co_return items;
}

QCoro::Task<bool> setStartupItemEnabled(SystemQueryService& service, StartupItem item, bool enabled)
{
    const ScriptParameters parameters {
        { QStringLiteral("ApprovedKeyPath"), oneLineParameter(item.approvedKeyPath) },
        { QStringLiteral("ApprovedValueName"), oneLineParameter(item.approvedValueName) },
        { QStringLiteral("Enabled"), enabled ? QStringLiteral("true") : QStringLiteral("false") },
    };
    const Json reply = co_await service.runScript(kToggleScript, parameters);
    co_return reply.is_object() && parseLenientBool(jsonField(reply, "ok"));
}

} // namespace brenvik
