#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "data/app_database.h"
#include "data/history_store.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace brenvik {

// A screen's claim on a holder that only works while watched. The holder
// starts on the first watch and drops its data when the last watch ends, so
// the next watch queries afresh.
class HolderWatch {
public:
    HolderWatch() = default;
    explicit HolderWatch(std::function<void()> release)
        : m_release(std::move(release))
    {
    }
    HolderWatch(HolderWatch&& other) noexcept
        : m_release(std::exchange(other.m_release, nullptr))
    {
    }
    HolderWatch& operator=(HolderWatch&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_release = std::exchange(other.m_release, nullptr);
        }
        return *this;
    }
    HolderWatch(const HolderWatch&) = delete;
    HolderWatch& operator=(const HolderWatch&) = delete;
    ~HolderWatch() { reset(); }

    void reset()
    {
        if (m_release) {
            std::exchange(m_release, nullptr)();
        }
    }

private:
    std::function<void()> m_release;
};

// The history list (`latestScanPerDevice`). It does not follow writes by
// itself: saving or re-scoring a scan invalidates it.
class DeviceHistoryHolder : public AsyncHolder<std::vector<DeviceHistoryEntry>> {
public:
    explicit DeviceHistoryHolder(AppDatabase& database)
        : m_database(database)
    {
    }

    [[nodiscard]] HolderWatch watch();
    bool isWatched() const { return m_watchers > 0; }

    // Queries again now when watched, else at the next watch.
    void invalidate();

private:
    void unwatch();
    QCoro::Task<void> load(int generation);

    AppDatabase& m_database;
    int m_watchers = 0;
    int m_generation = 0;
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
