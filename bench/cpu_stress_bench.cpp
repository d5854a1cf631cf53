// The processor stress test's load: a 10 s run of the program's own load
// workers (one per logical processor but two), against what that many busy
// processors could give in the same time. The process's processor time
// divided by the wall time times the worker count should come out at 0.95 or
// more on an otherwise idle machine: a load loop the optimiser removed, or
// workers that wait, fall short.
#include "hwtest/cpu_load_workers.h"
#include "hwtest/stress_time.h"
#include "system/processor_count.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

using namespace brenvik;
using namespace std::chrono_literals;

constexpr auto kRun = 10s;

double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Starts the workers, lets them run to their deadline, and waits for every one to end.
QCoro::Task<void> runToTheDeadline(int workers)
{
    CpuLoadWorkers load;
    load.start(workers, millisecondsSinceEpoch(StressTime::Clock::now() + kRun));
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(kRun);
    co_await qCoro(deadline).waitForTimeout();
    co_await load.stop();
}

void BM_CpuLoadWorkers_BusyShare(benchmark::State& state)
{
    const int workers = loadWorkerCount(processorCount());
    for (auto _ : state) {
        const auto wallBefore = std::chrono::steady_clock::now();
        const double cpuBefore = processSeconds();
        QCoro::waitFor(runToTheDeadline(workers));
        const double cpu = processSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.SetIterationTime(wall);
        state.counters["workers"] = workers;
        state.counters["cpu_s"] = cpu;
        state.counters["wall_s"] = wall;
        state.counters["busy_share"] = cpu / (wall * workers);
    }
}

BENCHMARK(BM_CpuLoadWorkers_BusyShare)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
