#pragma once

#include <vector>

namespace brenvik::win32 {

// Keeps the machine and the display from sleeping while `on` (a stress run, the
// RAM test): SetThreadExecutionState with continuous, system and display
// required, and continuous alone to clear the request. A failure is ignored:
// the run goes on, the machine may then sleep.
void setKeepAwake(bool on);

// Drops the calling thread to below-normal priority, so a load worker gives
// way to the screens. False when the call failed; the thread then keeps its
// priority.
bool lowerThreadPriority();

#if !defined(_WIN32)
// Off Windows nothing sleeps on the program's behalf; the stand-in records the
// requests instead, so tests see what a run asked for.
struct ThreadExecutionRecord {
    // Every setKeepAwake argument, oldest first.
    std::vector<bool> keepAwake;
    // How many threads asked for a lower priority.
    int lowerPriorityCalls = 0;
};
ThreadExecutionRecord threadExecutionRecord();
void clearThreadExecutionRecord();
#endif

} // namespace brenvik::win32
