#include "hwtest/cpu_load_workers.h"

#include "hwtest/cpu_stress_notifier.h"
#include "hwtest/scripted_stress_sensors.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// What the kernel has counted for a load worker thread ("brenvik-load").
struct WorkerTime {
    // On a processor, and runnable but waiting for one, in seconds.
    double running = 0;
    double waiting = 0;
    // Times it gave up its processor by itself (slept, waited on a lock, ...).
    long long voluntarySwitches = 0;
};

std::string firstLineOf(const std::filesystem::path& file)
{
    std::string line;
    std::getline(std::ifstream(file), line);
    return line;
}

// The running load worker threads, by thread id.
std::map<int, WorkerTime> loadThreads()
{
    std::map<int, WorkerTime> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (firstLineOf(task.path() / "comm") != "brenvik-load") {
            continue;
        }
        WorkerTime time;
        std::istringstream schedstat(firstLineOf(task.path() / "schedstat"));
        long long runningNs = 0;
        long long waitingNs = 0;
        // A thread that ended while it was being read has nothing to tell.
        if (!(schedstat >> runningNs >> waitingNs)) {
            continue;
        }
        time.running = static_cast<double>(runningNs) / 1e9;
        time.waiting = static_cast<double>(waitingNs) / 1e9;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:")) {
                time.voluntarySwitches = std::stoll(line.substr(line.find(':') + 1));
            }
        }
        threads[std::stoi(task.path().filename().string())] = time;
    }
    return threads;
}

// A processor test on the real clock whose timer never fires: only the
// workers' deadline or a stop ends the load.
class CpuLoadRun : public ::testing::Test {
protected:
    CpuStressNotifier& start(std::chrono::microseconds duration)
    {
        notifier = std::make_unique<CpuStressNotifier>(std::make_unique<ScriptedCpuSensors>(), fixedFlag,
            CpuStressOptions { { clock, [](bool) {} }, [] { return 4; } });
        started = SteadyClock::now();
        notifier->start(duration);
        return *notifier;
    }

    double secondsSinceStart() const { return std::chrono::duration<double>(SteadyClock::now() - started).count(); }

    std::shared_ptr<ManualStressTime> clock = std::make_shared<ManualStressTime>(StressTime::Clock::now());
    ValueHolder<bool> fixedFlag { false };
    std::unique_ptr<CpuStressNotifier> notifier;
    SteadyClock::time_point started;
};

TEST_F(CpuLoadRun, TwoWorkersKeepTheirProcessorsBusyUntilTheDeadlineEndsThem)
{
    CpuStressNotifier& cpu = start(3s);
    EXPECT_EQ(loadThreads().size(), 2u) << "4 processors: two workers, each running before the start returns";

    // What each worker had been counted when last seen, and when that was.
    std::map<int, std::pair<WorkerTime, double>> lastSeen;
    double endedAfter = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const double now = secondsSinceStart();
            const std::map<int, WorkerTime> threads = loadThreads();
            for (const auto& [tid, time] : threads) {
                lastSeen[tid] = { time, now };
            }
            endedAfter = now;
            return threads.empty();
        },
        30000));
    EXPECT_GE(endedAfter, 2.9) << "the workers ran to their deadline";
    ASSERT_EQ(lastSeen.size(), 2u);
    for (const auto& [tid, seen] : lastSeen) {
        const auto& [time, at] = seen;
        SCOPED_TRACE(tid);
        EXPECT_GE(at, 2.5) << "still there late in the run";
        // A worker that slept or waited would fall short of both; other
        // programs on a shared machine only move time from running to waiting,
        // and how much they take is theirs to decide, not the worker's.
        EXPECT_GE(time.running + time.waiting, 0.9 * at) << "wanted a processor the whole run";
        EXPECT_LE(time.voluntarySwitches, 3) << "never gave its processor up by itself";
        EXPECT_GE(time.running, 0.1 * at) << "ran on a processor";
    }
    EXPECT_EQ(cpu.runningWorkers(), 2) << "ended by themselves; the run has not stopped them";
    cpu.cancel();
}

TEST_F(CpuLoadRun, StopEndsEveryWorkerWithinARound)
{
    CpuStressNotifier& cpu = start(60s);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const std::map<int, WorkerTime> threads = loadThreads();
            return threads.size() == 2 && threads.begin()->second.running > 0.2 && threads.rbegin()->second.running > 0.2;
        },
        30000));
    const SteadyClock::time_point stopping = SteadyClock::now();
    cpu.stop();
    ASSERT_TRUE(QTest::qWaitFor([] { return loadThreads().empty(); }, 30000));
    // A round takes milliseconds; a loaded machine may add a scheduling delay, never seconds.
    EXPECT_LT(std::chrono::duration<double>(SteadyClock::now() - stopping).count(), 2.0);
    // The verdict follows once the stop has seen every worker end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cpu.state().result.has_value(); }, 30000));
    EXPECT_EQ(cpu.runningWorkers(), 0);
}

TEST(CpuLoadWorker, RunsWholeRoundsUntilTheDeadlineOrTheStopFlag)
{
    std::atomic<bool> stop = false;
    const std::int64_t now = millisecondsSinceEpoch(StressTime::Clock::now());
    const SteadyClock::time_point before = SteadyClock::now();
    cpuLoadWorker(now - 1, stop);
    EXPECT_LT(SteadyClock::now() - before, 1s) << "a passed deadline: no round at all";
    stop = true;
    cpuLoadWorker(now + 600000, stop);
    EXPECT_LT(SteadyClock::now() - before, 2s) << "a raised flag ends the worker before its next round";
}

} // namespace
} // namespace brenvik
