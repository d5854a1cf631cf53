#pragma once

#include "overlay_state.h"

#include <atomic>
#include <utility>
#include <windows.h>

namespace brenvik::native {

// Posted to the overlay window to make it draw the current state at once.
inline constexpr UINT kOverlayRefreshMessage = WM_APP + 1;

// Holds the overlay lock exclusively for its lifetime.
class OverlayLock {
public:
    OverlayLock();
    ~OverlayLock();
    OverlayLock(const OverlayLock&) = delete;
    OverlayLock& operator=(const OverlayLock&) = delete;

    OverlayState& state();
};

// Runs `work` on the shared overlay state under the overlay lock. Callers keep
// the work to copying values in or out: nothing under the lock may wait for
// the overlay thread or call into the window system.
template <typename Work> decltype(auto) withOverlayState(Work&& work)
{
    OverlayLock lock;
    return std::forward<Work>(work)(lock.state());
}

// The overlay window while one exists, else null. Published and withdrawn by
// the overlay thread; read by anyone without the lock.
std::atomic<HWND>& overlayWindow();

} // namespace brenvik::native
