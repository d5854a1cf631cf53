#include "system/win32/thread_execution.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace brenvik::win32 {
namespace {

TEST(SimulatedThreadExecution, RecordsEveryRequestFromEveryThread)
{
    clearThreadExecutionRecord();
    setKeepAwake(true);
    setKeepAwake(false);
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([] { EXPECT_TRUE(lowerThreadPriority()); });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    const ThreadExecutionRecord calls = threadExecutionRecord();
    EXPECT_EQ(calls.keepAwake, (std::vector<bool> { true, false }));
    EXPECT_EQ(calls.lowerPriorityCalls, 4);
    clearThreadExecutionRecord();
    EXPECT_TRUE(threadExecutionRecord().keepAwake.empty());
}

} // namespace
} // namespace brenvik::win32
