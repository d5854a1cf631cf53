#pragma once

#include <QCoro/QCoroTask>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace brenvik {

// Load workers for `processors` logical processors: two are left free from
// three up, one worker below that, never more than 128.
int loadWorkerCount(int processors);

// One worker's load: rounds of 100,000 additions of √j × sin(j) until the
// deadline (milliseconds since 1970-01-01 UTC) has passed or `stop` is raised,
// both checked between rounds only. The sum is checked for NaN at the end
// (std::logic_error "unreachable"), so the compiler cannot drop the loop.
void cpuLoadWorker(std::int64_t deadlineMs, const std::atomic<bool>& stop);

// The processor test's load: one thread per worker at below-normal priority,
// named "brenvik-load". Threads cannot be killed safely, so stopping raises a
// flag that every worker reads between rounds.
class CpuLoadWorkers {
public:
    CpuLoadWorkers() = default;
    CpuLoadWorkers(const CpuLoadWorkers&) = delete;
    CpuLoadWorkers& operator=(const CpuLoadWorkers&) = delete;
    // Stops the workers and waits the round they are in.
    ~CpuLoadWorkers();

    // Starts `count` workers one after another, each running before the next.
    void start(int count, std::int64_t deadlineMs);
    // Raises the stop flag at once, then waits for every worker to end.
    QCoro::Task<void> stop();

    int count() const { return static_cast<int>(m_threads.size()); }

private:
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace brenvik
