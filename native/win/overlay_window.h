#pragma once

#include <windows.h>

namespace brenvik::native {

// The overlay thread: creates, places and shows the window, signals `ready`
// (an event handle) once the window is published or could not be made, and
// pumps the window's messages until it is destroyed. 1 when the window could
// not be created, else 0.
DWORD WINAPI overlayThreadMain(void* ready);

} // namespace brenvik::native
