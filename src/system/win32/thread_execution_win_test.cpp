#include "system/win32/thread_execution.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

namespace brenvik::win32 {
namespace {

// SetThreadExecutionState answers with the state it replaces, so asking for
// "continuous" alone reads back what the layer asked for (and clears it).
EXECUTION_STATE currentExecutionState()
{
    return SetThreadExecutionState(ES_CONTINUOUS);
}

TEST(KeepAwake, AsksForSystemAndDisplayAndClearsTheRequest)
{
    setKeepAwake(true);
    EXPECT_EQ(currentExecutionState(), static_cast<EXECUTION_STATE>(0x80000003));
    setKeepAwake(true);
    setKeepAwake(false);
    EXPECT_EQ(currentExecutionState(), static_cast<EXECUTION_STATE>(0x80000000));
}

TEST(LowerThreadPriority, LowersOnlyTheCallingThread)
{
    int workerPriority = THREAD_PRIORITY_ERROR_RETURN;
    bool lowered = false;
    std::thread worker([&] {
        lowered = lowerThreadPriority();
        workerPriority = GetThreadPriority(GetCurrentThread());
    });
    worker.join();
    EXPECT_TRUE(lowered);
    EXPECT_EQ(workerPriority, THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

} // namespace
} // namespace brenvik::win32
