#include "data/history_holders.h"

#include <QPointer>

namespace brenvik {

HolderWatch DeviceHistoryHolder::watch()
{
    if (m_watchers++ == 0) {
        load(++m_generation);
    }
    return HolderWatch([self = QPointer<DeviceHistoryHolder>(this)] {
        if (self) {
            self->unwatch();
        }
    });
}

void DeviceHistoryHolder::unwatch()
{
    if (--m_watchers == 0) {
        ++m_generation;
        setState(AsyncValue<std::vector<DeviceHistoryEntry>>::loading());
    }
}

void DeviceHistoryHolder::invalidate()
{
    if (isWatched()) {
        load(++m_generation);
    }
}

QCoro::Task<void> DeviceHistoryHolder::load(int generation)
{
    QPointer<DeviceHistoryHolder> self(this);
    std::optional<AsyncValue<std::vector<DeviceHistoryEntry>>> next;
    try {
        next = AsyncValue<std::vector<DeviceHistoryEntry>>::data(co_await latestScanPerDevice(m_database));
    } catch (...) {
        next = AsyncValue<std::vector<DeviceHistoryEntry>>::error(std::current_exception());
    }
    // A newer query, or the end of watching, has made this answer stale.
    if (self && generation == m_generation) {
        setState(std::move(*next));
    }
}

HolderWatch DeviceSessionsHolder::watch()
{
    if (m_watchers++ == 0) {
        start();
    }
    return HolderWatch([self = QPointer<DeviceSessionsHolder>(this)] {
        if (self) {
            self->unwatch();
        }
    });
}

void DeviceSessionsHolder::start()
{
    m_live = watchSessionRows(m_database, m_deviceId);
    QObject::connect(m_live.get(), &Holder::changed, this, [this] { setState(m_live->state()); });
}

void DeviceSessionsHolder::unwatch()
{
    if (--m_watchers == 0) {
        m_live.reset();
        setState(AsyncValue<std::vector<ScanSession>>::loading());
    }
}

void DeviceSessionsHolder::invalidate()
{
    if (isWatched()) {
        start();
    }
}

} // namespace brenvik
