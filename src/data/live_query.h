#pragma once

#include "base/holder.h"
#include "data/app_database.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace brenvik {

// A query that keeps its result current: it runs at once and again after every
// write its database reports to one of the tables it reads. Writes that arrive
// while it runs make it run once more afterwards. It stops when the database closes.
// `query` should call a coroutine that takes its inputs by value rather than be
// a coroutine lambda itself, so that a run in flight outlives the live query.
template <typename T> class LiveQuery : public AsyncHolder<T> {
public:
    using Query = std::function<QCoro::Task<T>()>;

    LiveQuery(AppDatabase& database, QSet<QString> tablesRead, Query query)
        : m_tables(std::move(tablesRead))
        , m_query(std::move(query))
    {
        QObject::connect(&database, &AppDatabase::tablesUpdated, this, [this](const QSet<QString>& tables) {
            if (tables.intersects(m_tables)) {
                refresh();
            }
        });
        QObject::connect(&database, &AppDatabase::closing, this, [this, &database] {
            m_stopped = true;
            QObject::disconnect(&database, nullptr, this, nullptr);
        });
        refresh();
    }

    bool isStopped() const { return m_stopped; }

private:
    void refresh()
    {
        if (m_stopped) {
            return;
        }
        if (m_running) {
            m_stale = true;
            return;
        }
        m_running = true;
        runUntilCurrent();
    }

    QCoro::Task<void> runUntilCurrent()
    {
        QPointer<LiveQuery> self(this);
        do {
            m_stale = false;
            std::optional<AsyncValue<T>> next;
            try {
                next = AsyncValue<T>::data(co_await m_query());
            } catch (...) {
                next = AsyncValue<T>::error(std::current_exception());
            }
            if (!self) {
                co_return;
            }
            this->setState(std::move(*next));
        } while (m_stale && !m_stopped);
        m_running = false;
    }

    QSet<QString> m_tables;
    Query m_query;
    bool m_running = false;
    bool m_stale = false;
    bool m_stopped = false;
};

} // namespace brenvik
