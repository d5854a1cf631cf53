#pragma once

#include "base/app_container.h"
#include "data/history_holders.h"
#include "data/history_records.h"
#include "data/watched_query_holder.h"

#include <QString>

#include <memory>
#include <optional>

namespace brenvik {

// The devices row of one id, or none; read once per watch.
class DeviceByIdHolder : public WatchedQueryHolder<std::optional<Device>> {
public:
    DeviceByIdHolder(AppDatabase& database, QString deviceId)
        : m_database(database)
        , m_deviceId(std::move(deviceId))
    {
    }

    const QString& deviceId() const { return m_deviceId; }

protected:
    QCoro::Task<std::optional<Device>> query() override { return findDeviceById(m_database, m_deviceId); }

private:
    AppDatabase& m_database;
    QString m_deviceId;
};

inline const HolderFamily<DeviceByIdHolder, QString> deviceByIdHolder { "deviceById",
    [](AppContainer& c, const QString& deviceId) {
        return std::make_unique<DeviceByIdHolder>(c.read(historyStoreHolder).database(), deviceId);
    },
    [](const QString& deviceId) { return deviceId; } };

} // namespace brenvik
