#pragma once

#include "base/holder.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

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

// An asynchronous holder that runs its query once per watch: on the first
// watch, and again on `invalidate` while watched. It does not follow writes by
// itself. While a query runs again the holder keeps its data or error, marked
// as refreshing. An answer that a newer query or the end of watching has made
// stale is dropped.
template <typename T> class WatchedQueryHolder : public AsyncHolder<T> {
public:
    [[nodiscard]] HolderWatch watch()
    {
        if (m_watchers++ == 0) {
            load(++m_generation);
        }
        return HolderWatch([self = QPointer<WatchedQueryHolder>(this)] {
            if (self) {
                self->unwatch();
            }
        });
    }

    bool isWatched() const { return m_watchers > 0; }

    // Queries again now when watched, else at the next watch.
    void invalidate()
    {
        if (isWatched()) {
            startRefresh();
        }
    }

    // Queries again and waits until that query has answered (or been made
    // stale); nothing when not watched.
    QCoro::Task<void> refresh()
    {
        if (isWatched()) {
            co_await startRefresh();
        }
    }

protected:
    virtual QCoro::Task<T> query() = 0;

private:
    QCoro::Task<void> startRefresh()
    {
        if (!this->state().isLoading()) {
            this->setState(this->state().refreshing());
        }
        return load(++m_generation);
    }

    void unwatch()
    {
        if (--m_watchers == 0) {
            ++m_generation;
            this->setState(AsyncValue<T>::loading());
        }
    }

    QCoro::Task<void> load(int generation)
    {
        QPointer<WatchedQueryHolder> self(this);
        std::optional<AsyncValue<T>> next;
        try {
            next = AsyncValue<T>::data(co_await query());
        } catch (...) {
            next = AsyncValue<T>::error(std::current_exception());
        }
        if (self && generation == m_generation) {
            this->setState(std::move(*next));
        }
    }

    int m_watchers = 0;
    int m_generation = 0;
};

} // namespace brenvik
