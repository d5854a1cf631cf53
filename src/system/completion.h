#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace brenvik {

// Thrown by Completion::wait when its limit passes first.
class WaitTimedOut : public std::exception {
public:
    const char* what() const noexcept override { return "wait timed out"; }
};

// A result that is set once and awaited by any number of coroutines, each with
// an optional time limit. The awaiting coroutine is always resumed from the event
// loop, never from inside complete() or fail(), so whoever completes it finishes
// its own work first. Hold it by shared_ptr: the awaiter keeps it alive.
template <typename T> class Completion : public std::enable_shared_from_this<Completion<T>> {
public:
    bool isCompleted() const { return m_result.has_value(); }
    // Completed with a value rather than an error.
    bool hasValue() const { return m_result && m_result->index() == 0; }

    void complete(T value) { settle(Result(std::in_place_index<0>, std::move(value))); }
    void fail(std::exception_ptr error) { settle(Result(std::in_place_index<1>, std::move(error))); }

    // Waits for the result: returns the value or rethrows the error. With a
    // limit, throws WaitTimedOut when the limit passes first; the result may then
    // still arrive later and is kept for isCompleted().
    auto wait(std::optional<std::chrono::milliseconds> limit = std::nullopt)
    {
        return Awaiter { this->shared_from_this(), limit };
    }

private:
    using Result = std::variant<T, std::exception_ptr>;

    struct Awaiter {
        std::shared_ptr<Completion> completion;
        std::optional<std::chrono::milliseconds> limit;
        bool timedOut = false;
        std::unique_ptr<QTimer> timer = {};
        std::coroutine_handle<> handle = {};

        bool await_ready() const { return completion->isCompleted(); }

        void await_suspend(std::coroutine_handle<> suspended)
        {
            handle = suspended;
            completion->m_waiters.push_back(this);
            if (!limit) {
                return;
            }
            timer = std::make_unique<QTimer>();
            timer->setSingleShot(true);
            // A coarse timer may fire 5 % early; a time-out must not.
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer.get(), &QTimer::timeout, [this] {
                auto& waiters = completion->m_waiters;
                const auto it = std::find(waiters.begin(), waiters.end(), this);
                if (it == waiters.end()) {
                    return; // the result came first and its resumption is queued
                }
                waiters.erase(it);
                timedOut = true;
                resumeLater(handle);
            });
            timer->start(std::max(limit->count(), std::chrono::milliseconds::rep(0)));
        }

        T await_resume()
        {
            timer.reset();
            if (timedOut) {
                throw WaitTimedOut();
            }
            Result& result = *completion->m_result;
            if (result.index() == 1) {
                std::rethrow_exception(std::get<1>(result));
            }
            return std::get<0>(result);
        }
    };

    static void resumeLater(std::coroutine_handle<> handle)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    void settle(Result result)
    {
        if (m_result) {
            return;
        }
        m_result = std::move(result);
        for (Awaiter* waiter : std::exchange(m_waiters, {})) {
            resumeLater(waiter->handle);
        }
    }

    std::optional<Result> m_result;
    std::vector<Awaiter*> m_waiters;
};

} // namespace brenvik
