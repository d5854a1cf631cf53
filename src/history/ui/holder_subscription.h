#pragma once

#include "base/holder.h"
#include "data/watched_query_holder.h"

#include <QObject>

#include <functional>
#include <utility>

namespace brenvik {

// A screen's watch of a holder together with its reaction to changes. The
// reaction is cut before the watch ends, since ending the watch changes the
// holder while the screen is being destroyed.
class HolderSubscription {
public:
    HolderSubscription() = default;

    template <typename WatchedHolder>
    HolderSubscription(WatchedHolder& holder, const QObject* context, std::function<void()> onChange)
        : m_connection(QObject::connect(&holder, &Holder::changed, context, std::move(onChange)))
        , m_watch(holder.watch())
    {
    }

    HolderSubscription(HolderSubscription&& other) noexcept
        : m_connection(std::exchange(other.m_connection, {}))
        , m_watch(std::move(other.m_watch))
    {
    }

    HolderSubscription& operator=(HolderSubscription&& other) noexcept
    {
        if (this != &other) {
            QObject::disconnect(m_connection);
            m_watch = std::move(other.m_watch);
            m_connection = std::exchange(other.m_connection, {});
        }
        return *this;
    }

    HolderSubscription(const HolderSubscription&) = delete;
    HolderSubscription& operator=(const HolderSubscription&) = delete;

    ~HolderSubscription() { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
    HolderWatch m_watch;
};

} // namespace brenvik
