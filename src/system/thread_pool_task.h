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
//
// Name the callable before the co_await (`auto job = [...] {...};
// co_await onThreadPool(std::move(job));`): GCC 12 copies a lambda written
// inside a co_await expression byte for byte and then destroys both copies.
template <typename Work> QCoro::Task<std::invoke_result_t<Work>> onThreadPool(Work work)
{
    using Result = std::invoke_result_t<Work>;
    using Value = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
    using Outcome = std::variant<Value, std::exception_ptr>;
    auto job = [work = std::move(work)]() mutable -> Outcome {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                return Outcome(std::in_place_index<0>);
            } else {
                return Outcome(std::in_place_index<0>, work());
            }
        } catch (...) {
            return Outcome(std::in_place_index<1>, std::current_exception());
        }
    };
    QFuture<Outcome> future = QtConcurrent::run(std::move(job));
    Outcome outcome = co_await future;
    if (outcome.index() == 1) {
        std::rethrow_exception(std::get<1>(outcome));
    }
    if constexpr (!std::is_void_v<Result>) {
        co_return std::move(std::get<0>(outcome));
    }
}

} // namespace brenvik
