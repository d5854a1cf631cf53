#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace brenvik::testing {

// Runs a coroutine to completion on the calling thread's event loop, so tests
// exercise the same asynchronous code the program runs.
template <typename T>
T await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

inline void await(QCoro::Task<void>&& task)
{
    QCoro::waitFor(std::move(task));
}

// The checkout's root folder and the folder the programs are built into,
// passed in by CTest.
QString sourceDir();
QString binDir();

} // namespace brenvik::testing
