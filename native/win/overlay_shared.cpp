#include "overlay_shared.h"

namespace brenvik::native {

namespace {

SRWLOCK g_overlayLock = SRWLOCK_INIT;

// Made on first use, so loading the library does no work.
OverlayState& sharedState()
{
    static OverlayState state;
    return state;
}

} // namespace

OverlayLock::OverlayLock()
{
    AcquireSRWLockExclusive(&g_overlayLock);
}

OverlayLock::~OverlayLock()
{
    ReleaseSRWLockExclusive(&g_overlayLock);
}

OverlayState& OverlayLock::state()
{
    return sharedState();
}

std::atomic<HWND>& overlayWindow()
{
    static std::atomic<HWND> window { nullptr };
    return window;
}

} // namespace brenvik::native
