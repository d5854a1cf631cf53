#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace brenvik {

// Runs `work` on the global thread pool and awaits it without blocking the
// calling thread's event loop; what `work` throws is thrown to the awaiting
// coroutine (QtConcurrent alone would wrap it). `work` owns what it uses.
template <typename Work> QCoro::Task<std::invoke_result_t<Work>> onThreadPool(Work work)
{
    using Result = std::invoke_result_t<Work>;
    if constexpr (std::is_void_v<Result>) {
        const std::exception_ptr error = co_await QtConcurrent::run([work = std::move(work)]() mutable -> std::exception_ptr {
            try {
                work();
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        });
        if (error) {
            std::rethrow_exception(error);
        }
    } else {
        using Outcome = std::variant<Result, std::exception_ptr>;
        Outcome outcome = co_await QtConcurrent::run([work = std::move(work)]() mutable -> Outcome {
            try {
                return Outcome(std::in_place_index<0>, work());
            } catch (...) {
                return Outcome(std::in_place_index<1>, std::current_exception());
            }
        });
        if (outcome.index() == 1) {
            std::rethrow_exception(std::get<1>(outcome));
        }
        co_return std::move(std::get<0>(outcome));
    }
}

} // namespace brenvik
