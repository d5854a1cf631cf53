// The floating meter's exports. They copy values into and out of the shared
// state under the overlay lock and talk to the window only by posting to it,
// so none of them waits on the overlay thread except NetOverlayShow (up to
// 10 s for the window), NetOverlayHide (up to 2 s for the thread to end) and
// NetOverlaySetStrings (up to 5 s for the new title).
#include "brenvik_native.h"
#include "overlay_shared.h"
#include "overlay_window.h"

namespace {

using namespace brenvik::native;

// The waits end as soon as the overlay thread answers; the limits only guard
// against a thread that never does. A loaded machine can keep that thread
// busy drawing for seconds, and a window that appears after its show gave up
// would be one the caller believes absent.
constexpr DWORD kShowWaitMs = 10000;
constexpr DWORD kHideWaitMs = 2000;
constexpr UINT kTitleWaitMs = 5000;

// Touched only by NetOverlayShow and NetOverlayHide, which one controlling
// thread calls at a time. The ready event is made once and kept.
HANDLE g_thread = nullptr;
HANDLE g_ready = nullptr;

void forgetThreadIfEnded(DWORD waitMs)
{
    if (g_thread != nullptr && WaitForSingleObject(g_thread, waitMs) == WAIT_OBJECT_0) {
        CloseHandle(g_thread);
        g_thread = nullptr;
    }
}

void postRefresh()
{
    if (HWND window = overlayWindow().load()) {
        PostMessageW(window, kOverlayRefreshMessage, 0, 0);
    }
}

} // namespace

extern "C" {

int32_t NetOverlayShow(int32_t hasPosition, int32_t x, int32_t y, int32_t opacity, uint32_t downloadColor, uint32_t uploadColor,
    uint32_t backgroundColor, uint32_t textColor, uint32_t dimTextColor)
{
    const std::optional<ScreenPoint> at = hasPosition != 0 ? std::optional(ScreenPoint { x, y }) : std::nullopt;
    const OverlayColours colours { downloadColor, uploadColor, backgroundColor, textColor, dimTextColor };
    withOverlayState([&](OverlayState& state) { state.applyShow(at, opacity, colours); });

    // A window that already exists keeps its place; it only takes the new colours.
    if (overlayWindow().load() != nullptr) {
        postRefresh();
        return 1;
    }
    forgetThreadIfEnded(0);
    if (g_thread != nullptr) {
        return 0; // the last window's thread is still starting or closing
    }
    if (g_ready == nullptr) {
        g_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (g_ready == nullptr) {
            return 0;
        }
    }
    ResetEvent(g_ready);
    g_thread = CreateThread(nullptr, 0, overlayThreadMain, g_ready, 0, nullptr);
    if (g_thread == nullptr) {
        return 0;
    }
    WaitForSingleObject(g_ready, kShowWaitMs);
    return overlayWindow().load() != nullptr ? 1 : 0;
}

void NetOverlayHide(void)
{
    if (HWND window = overlayWindow().load()) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    forgetThreadIfEnded(kHideWaitMs);
}

void NetOverlayUpdate(const char16_t* downloadText, const char16_t* uploadText, const char16_t* statusText, double downloadRate,
    double uploadRate, int32_t pushSample)
{
    const ULONGLONG now = GetTickCount64();
    withOverlayState([&](OverlayState& state) {
        state.applyUpdate(downloadText, uploadText, statusText, downloadRate, uploadRate, pushSample != 0, now);
    });
    postRefresh();
}

int32_t NetOverlayTakeEvents(void)
{
    return static_cast<int32_t>(withOverlayState([](OverlayState& state) { return state.takeEvents(); }));
}

int32_t NetOverlayGetPosition(int32_t* x, int32_t* y)
{
    if (x == nullptr || y == nullptr) {
        return 0;
    }
    RECT rect {};
    HWND window = overlayWindow().load();
    if (window != nullptr && GetWindowRect(window, &rect)) {
        withOverlayState([&rect](OverlayState& state) { state.storePosition(ScreenPoint { rect.left, rect.top }); });
    }
    const std::optional<ScreenPoint> position = withOverlayState([](OverlayState& state) { return state.knownPosition(); });
    if (!position) {
        return 0;
    }
    *x = position->x;
    *y = position->y;
    return 1;
}

int32_t NetOverlayGetOpacity(void)
{
    return withOverlayState([](OverlayState& state) { return state.opacityPercent; });
}

void NetOverlaySetSuppressed(int32_t suppressed)
{
    withOverlayState([suppressed](OverlayState& state) { state.suppressed = suppressed != 0; });
    if (HWND window = overlayWindow().load()) {
        ShowWindowAsync(window, suppressed != 0 ? SW_HIDE : SW_SHOWNOACTIVATE);
    }
}

void NetOverlaySetStrings(const char16_t* openText, const char16_t* switchUnitText, const char16_t* opacityText,
    const char16_t* hideText, const char16_t* title, int32_t rightToLeft)
{
    withOverlayState([&](OverlayState& state) {
        state.applyStrings(openText, switchUnitText, opacityText, hideText, title, rightToLeft != 0);
    });
    HWND window = overlayWindow().load();
    if (window == nullptr) {
        return;
    }
    // Sent, so the caller sees the new title once this returns; should the
    // thread not answer in time, the refresh posted next sets it all the same.
    const FixedText<96> windowText = withOverlayState([](OverlayState& state) { return state.title; });
    SendMessageTimeoutW(
        window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(windowText.c_str()), SMTO_ABORTIFHUNG, kTitleWaitMs, nullptr);
    postRefresh();
}

void NetOverlaySetMainWindow(void* mainWindow)
{
    withOverlayState([mainWindow](OverlayState& state) { state.mainWindow = reinterpret_cast<std::uintptr_t>(mainWindow); });
}

int32_t NetOverlayIsRunning(void)
{
    return overlayWindow().load() != nullptr ? 1 : 0;
}

} // extern "C"
