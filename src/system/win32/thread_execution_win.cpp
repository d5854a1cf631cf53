#include "system/win32/system_function_win.h"
#include "system/win32/thread_execution.h"

namespace brenvik::win32 {

namespace {

using SetThreadExecutionStateFunction = EXECUTION_STATE(WINAPI*)(EXECUTION_STATE);
using GetCurrentThreadFunction = HANDLE(WINAPI*)();
using SetThreadPriorityFunction = BOOL(WINAPI*)(HANDLE, int);

} // namespace

void setKeepAwake(bool on)
{
    static const auto setState = systemFunction<SetThreadExecutionStateFunction>(L"kernel32.dll", "SetThreadExecutionState");
    if (setState != nullptr) {
        setState(on ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
    }
}

bool lowerThreadPriority()
{
    static const auto currentThread = systemFunction<GetCurrentThreadFunction>(L"kernel32.dll", "GetCurrentThread");
    static const auto setPriority = systemFunction<SetThreadPriorityFunction>(L"kernel32.dll", "SetThreadPriority");
    if (currentThread == nullptr || setPriority == nullptr) {
        return false;
    }
    return setPriority(currentThread(), THREAD_PRIORITY_BELOW_NORMAL) != FALSE;
}

} // namespace brenvik::win32
