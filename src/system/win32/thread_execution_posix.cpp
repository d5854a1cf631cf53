#include "system/win32/thread_execution.h"

#include <mutex>

namespace brenvik::win32 {

namespace {

// Load workers call in from their own threads.
std::mutex& recordMutex()
{
    static std::mutex mutex;
    return mutex;
}

ThreadExecutionRecord& record()
{
    static ThreadExecutionRecord calls;
    return calls;
}

} // namespace

void setKeepAwake(bool on)
{
    const std::lock_guard lock(recordMutex());
    record().keepAwake.push_back(on);
}

bool lowerThreadPriority()
{
    const std::lock_guard lock(recordMutex());
    ++record().lowerPriorityCalls;
    return true;
}

ThreadExecutionRecord threadExecutionRecord()
{
    const std::lock_guard lock(recordMutex());
    return record();
}

void clearThreadExecutionRecord()
{
    const std::lock_guard lock(recordMutex());
    record() = {};
}

} // namespace brenvik::win32
