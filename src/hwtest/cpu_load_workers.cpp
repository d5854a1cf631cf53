#include "hwtest/cpu_load_workers.h"

#include "hwtest/stress_log.h"
#include "system/win32/thread_execution.h"

#include <QCoro/QCoroFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <latch>
#include <stdexcept>

namespace brenvik {

namespace {

constexpr int kRoundLength = 100000;
constexpr int kMaximumWorkers = 128;

std::int64_t nowMs()
{
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

int loadWorkerCount(int processors)
{
    return processors >= 3 ? std::min(processors - 2, kMaximumWorkers) : 1;
}

void cpuLoadWorker(std::int64_t deadlineMs, const std::atomic<bool>& stop)
{
    double accumulator = 0.0;
    while (nowMs() < deadlineMs && !stop.load(std::memory_order_relaxed)) {
        for (int j = 0; j < kRoundLength; ++j) {
            const double x = static_cast<double>(j);
            accumulator += std::sqrt(x) * std::sin(x);
        }
    }
    if (std::isnan(accumulator)) {
        throw std::logic_error("unreachable");
    }
}

CpuLoadWorkers::~CpuLoadWorkers()
{
    if (m_stop) {
        m_stop->store(true);
    }
    for (const std::unique_ptr<QThread>& thread : m_threads) {
        thread->wait();
    }
}

void CpuLoadWorkers::start(int count, std::int64_t deadlineMs)
{
    m_stop = std::make_shared<std::atomic<bool>>(false);
    for (int i = 0; i < count; ++i) {
        std::latch running(1);
        std::unique_ptr<QThread> thread(QThread::create([deadlineMs, stop = m_stop, &running] {
            // A failed call leaves the worker at normal priority.
            win32::lowerThreadPriority();
            running.count_down();
            try {
                cpuLoadWorker(deadlineMs, *stop);
            } catch (const std::exception& error) {
                qCWarning(lcStress) << "a load worker failed:" << error.what();
            }
        }));
        thread->setObjectName(QStringLiteral("brenvik-load"));
        thread->start();
        running.wait();
        m_threads.push_back(std::move(thread));
    }
}

QCoro::Task<void> CpuLoadWorkers::stop()
{
    if (m_stop) {
        m_stop->store(true);
    }
    // Owned here until every thread has really ended: a thread still runs
    // its own clean-up after announcing that it finished.
    std::vector<std::unique_ptr<QThread>> ending = std::move(m_threads);
    m_threads.clear();
    std::vector<QThread*> threads;
    for (const std::unique_ptr<QThread>& thread : ending) {
        if (!thread->wait(QDeadlineTimer(0))) {
            threads.push_back(thread.get());
        }
    }
    if (threads.empty()) {
        co_return;
    }
    // The wait lasts a round at most; off the event loop it holds up no screen.
    // (Made before the co_await: GCC 12 destroys a lambda temporary inside a
    // co_await expression twice.)
    const QFuture<void> ended = QtConcurrent::run([threads] {
        for (QThread* thread : threads) {
            thread->wait();
        }
    });
    co_await ended;
}

} // namespace brenvik
