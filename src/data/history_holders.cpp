#include "data/history_holders.h"

#include <QPointer>

namespace brenvik {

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
