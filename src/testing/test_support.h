#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <ostream>

namespace brenvik::testing {

namespace detail {

// QCoro::waitFor never returns when the task throws; these hand the exception over instead.
template <typename T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr* error)
{
    try {
        co_return co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<void> catching(QCoro::Task<void> task, std::exception_ptr* error)
{
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
}

} // namespace detail

// Runs a coroutine to completion on the calling thread's event loop, so tests
// exercise the same asynchronous code the program runs. An exception of the
// coroutine is rethrown here.
template <typename T>
T await(QCoro::Task<T>&& task)
{
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(detail::catching(std::move(task), &error));
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}

inline void await(QCoro::Task<void>&& task)
{
    std::exception_ptr error;
    QCoro::waitFor(detail::catching(std::move(task), &error));
    if (error) {
        std::rethrow_exception(error);
    }
}

// The checkout's root folder and the folder the programs are built into,
// passed in by CTest.
QString sourceDir();
QString binDir();

// The test programs' main, inside the application the caller made.
int runAllTests(int& argc, char** argv);

} // namespace brenvik::testing

// Failure messages show texts as text rather than as UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

