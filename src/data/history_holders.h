#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "data/app_database.h"
#include "data/history_store.h"
#include "data/watched_query_holder.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace brenvik {

// The history list (`latestScanPerDevice`). It does not follow writes by
// itself: saving or re-scoring a scan invalidates it.
class DeviceHistoryHolder : public WatchedQueryHolder<std::vector<DeviceHistoryEntry>> {
public:
    explicit DeviceHistoryHolder(AppDatabase& database)
        : m_database(database)
    {
    }

protected:
    QCoro::Task<std::vector<DeviceHistoryEntry>> query() override { return latestScanPerDevice(m_database); }

private:
    AppDatabase& m_database;
};

// One device's sessions, newest first, kept current by a live query while
// watched. Re-scoring a session writes scan_sessions, which re-runs it.
class DeviceSessionsHolder : public AsyncHolder<std::vector<ScanSession>> {
public:
    DeviceSessionsHolder(AppDatabase& database, QString deviceId)
        : m_database(database)
        , m_deviceId(std::move(deviceId))
    {
    }

    [[nodiscard]] HolderWatch watch();
    bool isWatched() const { return m_watchers > 0; }

    // Queries again now when watched, else at the next watch.
    void invalidate();

private:
    void start();
    void unwatch();

    AppDatabase& m_database;
    QString m_deviceId;
    int m_watchers = 0;
    std::unique_ptr<LiveQuery<std::vector<ScanSession>>> m_live;
};

inline const HolderDef<HistoryStore> historyStoreHolder { "historyStoreHolder",
    [](AppContainer& c) { return std::make_unique<HistoryStore>(c.read(appDatabaseHolder)); } };

inline const HolderDef<DeviceHistoryHolder> deviceHistoryHolder { "deviceHistoryHolder",
    [](AppContainer& c) { return std::make_unique<DeviceHistoryHolder>(c.read(historyStoreHolder).database()); } };

inline const HolderFamily<DeviceSessionsHolder, QString> deviceSessionsHolder { "deviceSessionsHolder",
    [](AppContainer& c, const QString& deviceId) {
        return std::make_unique<DeviceSessionsHolder>(c.read(historyStoreHolder).database(), deviceId);
    },
    [](const QString& deviceId) { return deviceId; } };

} // namespace brenvik
