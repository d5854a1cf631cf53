#pragma once

#include "base/json.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

namespace brenvik {

enum class StartupSource { startupFolder, registryRun };
enum class StartupHive { localMachine, currentUser };

// One program Windows starts at sign-in, with the approval value that
// switches it (the key path and value name the startup probe reported).
struct StartupItem {
    QString name;
    QString command;
    StartupSource source = StartupSource::registryRun;
    StartupHive hive = StartupHive::currentUser;
    bool enabled = false;
    QString approvedKeyPath;
    QString approvedValueName;

    bool operator==(const StartupItem&) const = default;
};

// One object of the probe's reply; the source and hive texts compare exactly.
StartupItem parseStartupItem(const Json& map);

// Every item the probe lists, in its order; the reply itself is the list.
// Failures of the script run propagate.
QCoro::Task<std::vector<StartupItem>> loadStartupItems(SystemQueryService& service);

// True when the action script reports that the approval value was written.
// Failures of the script run propagate.
QCoro::Task<bool> setStartupItemEnabled(SystemQueryService& service, StartupItem item, bool enabled);

} // namespace brenvik
