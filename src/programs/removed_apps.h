#pragma once

#include "base/app_container.h"
#include "data/app_database.h"
#include "data/live_query.h"
#include "data/removed_app_records.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace brenvik {

// The programs removed through the uninstaller, newest first, kept current
// by a live query of removed_apps.
using RemovedAppsLog = LiveQuery<std::vector<RemovedApp>>;

// One row per removal; `scanJson` is the stored first leftover scan, empty
// when none was made (then no scan time is written either).
QCoro::Task<void> recordRemovedProgram(AppDatabase& database, QString displayName, QString installLocation, QString publisher,
    QString registryKeyPath, QString scanJson);

QCoro::Task<std::vector<RemovedApp>> removedAppsNewestFirst(AppDatabase& database);
std::unique_ptr<RemovedAppsLog> watchRemovedApps(AppDatabase& database);

// Stores a rescan with the current local time.
QCoro::Task<void> updateRemovedAppScan(AppDatabase& database, QString id, QString scanJson);
QCoro::Task<void> deleteRemovedApp(AppDatabase& database, QString id);

inline const HolderDef<RemovedAppsLog> removedAppsHolder { "removedApps",
    [](AppContainer& container) { return watchRemovedApps(container.read(appDatabaseHolder)); } };

} // namespace brenvik
