#include "programs/removed_apps.h"

#include "base/uuid.h"

#include <QDateTime>

namespace brenvik {

QCoro::Task<void> recordRemovedProgram(AppDatabase& database, QString displayName, QString installLocation, QString publisher,
    QString registryKeyPath, QString scanJson)
{
    const QDateTime now = QDateTime::currentDateTime();
    RemovedAppsCompanion row = RemovedAppsCompanion::insert(newUuidV4(), std::move(displayName), now);
    row.publisher = std::move(publisher);
    row.installLocation = std::move(installLocation);
    row.registryKeyPath = std::move(registryKeyPath);
    row.lastScannedAt = scanJson.isEmpty() ? std::nullopt : std::optional<QDateTime>(now);
    row.lastScanJson = scanJson.toStdString();
    co_await insertRow(database, std::move(row));
}

QCoro::Task<std::vector<RemovedApp>> removedAppsNewestFirst(AppDatabase& database)
{
    return selectRows<RemovedApp>(database, "SELECT * FROM \"removed_apps\" ORDER BY \"removed_at\" DESC", {});
}

std::unique_ptr<RemovedAppsLog> watchRemovedApps(AppDatabase& database)
{
    return std::make_unique<RemovedAppsLog>(database, QSet<QString> { QString::fromLatin1(kRemovedAppsTable.name) },
        [&database] { return removedAppsNewestFirst(database); });
}

QCoro::Task<void> updateRemovedAppScan(AppDatabase& database, QString id, QString scanJson)
{
    RemovedAppsCompanion changes;
    changes.lastScanJson = scanJson.toStdString();
    changes.lastScannedAt = std::optional<QDateTime>(QDateTime::currentDateTime());
    return updateRows(database, std::move(changes), "\"id\" = ?", sqlArgs(id.toStdString()));
}

QCoro::Task<void> deleteRemovedApp(AppDatabase& database, QString id)
{
    return executeStatement(database, "DELETE FROM \"removed_apps\" WHERE \"id\" = ?", sqlArgs(id.toStdString()),
        writesTo(kRemovedAppsTable.name, WriteKind::remove));
}

} // namespace brenvik
