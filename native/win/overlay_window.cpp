#include "overlay_window.h"

#include "overlay_menu.h"
#include "overlay_placement.h"
#include "overlay_renderer.h"
#include "overlay_shared.h"

#include <cwchar>

namespace brenvik::native {

namespace {

constexpr wchar_t kClassName[] = L"BRENVIK_NET_OVERLAY";
constexpr UINT_PTR kRepaintTimer = 1;
constexpr UINT kRepaintMs = 1000;

// Reachable from the window procedure while the thread runs; only the overlay thread touches it.
OverlayRenderer* g_renderer = nullptr;

LRESULT CALLBACK overlayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

ScreenRect toScreenRect(const RECT& rect)
{
    return ScreenRect { rect.left, rect.top, rect.right, rect.bottom };
}

RECT toRect(const ScreenRect& rect)
{
    return RECT { rect.left, rect.top, rect.right, rect.bottom };
}

POINT signedPoint(LPARAM lParam)
{
    return POINT { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
}

// The library's own module, without holding a reference to it.
HINSTANCE libraryModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&overlayWindowProc), &module);
    return module;
}

// Keeps `rect` inside the work area of the monitor nearest to it; false,
// with `rect` unchanged, when the monitor cannot be asked.
bool clampToNearestWorkArea(RECT& rect)
{
    MONITORINFO info {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) {
        return false;
    }
    rect = toRect(clampToWorkArea(toScreenRect(rect), toScreenRect(info.rcWork)));
    return true;
}

ScreenRect primaryWorkArea()
{
    MONITORINFO info {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint(POINT { 0, 0 }, MONITOR_DEFAULTTOPRIMARY), &info)) {
        return ScreenRect {};
    }
    return toScreenRect(info.rcWork);
}

void saveOverlayPosition(HWND window)
{
    RECT rect {};
    if (GetWindowRect(window, &rect)) {
        withOverlayState([&rect](OverlayState& state) { state.storePosition(ScreenPoint { rect.left, rect.top }); });
    }
}

// The program named its main window with NetOverlaySetMainWindow. A handle
// that no longer belongs to a window of this process (the window closed and
// the number was reused) is left alone.
void bringMainWindowToFront()
{
    const auto handle = withOverlayState([](OverlayState& state) { return state.mainWindow; });
    HWND main = reinterpret_cast<HWND>(handle);
    if (main == nullptr || !IsWindow(main)) {
        return;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(main, &process);
    if (process != GetCurrentProcessId()) {
        return;
    }
    if (IsIconic(main)) {
        ShowWindow(main, SW_RESTORE);
    } else if (!IsWindowVisible(main)) {
        ShowWindow(main, SW_SHOW);
    }
    SetForegroundWindow(main);
}

void render(HWND window)
{
    if (g_renderer != nullptr) {
        renderOverlay(*g_renderer, window);
    }
}

// The title the strings name, unless the window has it already.
void applyTitle(HWND window)
{
    const FixedText<96> title = withOverlayState([](OverlayState& state) { return state.title; });
    wchar_t shown[96] {};
    GetWindowTextW(window, shown, 96);
    if (std::wcscmp(shown, reinterpret_cast<const wchar_t*>(title.c_str())) != 0) {
        SetWindowTextW(window, reinterpret_cast<const wchar_t*>(title.c_str()));
    }
}

bool appendItem(HMENU menu, const OverlayMenuItem& item, HMENU opacityMenu)
{
    const auto* text = reinterpret_cast<const wchar_t*>(item.text.c_str());
    switch (item.kind) {
    case OverlayMenuItem::Kind::separator:
        return AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
    case OverlayMenuItem::Kind::submenu:
        return AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(opacityMenu), text) != FALSE;
    case OverlayMenuItem::Kind::command:
        break;
    }
    const UINT flags = MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED);
    return AppendMenuW(menu, flags, static_cast<UINT_PTR>(item.id), text) != FALSE;
}

void showOverlayMenu(HWND window, POINT point)
{
    std::optional<OverlayMenu> model;
    try {
        model = withOverlayState([](OverlayState& state) { return overlayMenu(state); });
    } catch (...) {
        return; // out of memory: no menu this time rather than an exception through the window system
    }
    HMENU menu = CreatePopupMenu();
    HMENU opacityMenu = CreatePopupMenu();
    if (menu == nullptr || opacityMenu == nullptr) {
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        if (opacityMenu != nullptr) {
            DestroyMenu(opacityMenu);
        }
        return;
    }
    for (const OverlayMenuItem& item : model->opacityItems) {
        appendItem(opacityMenu, item, nullptr);
    }
    bool opacityMenuOwned = false;
    for (const OverlayMenuItem& item : model->items) {
        const bool appended = appendItem(menu, item, opacityMenu);
        opacityMenuOwned = opacityMenuOwned || (appended && item.kind == OverlayMenuItem::Kind::submenu);
    }

    // Without being in the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(window);
    UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON;
    if (model->rightToLeft) {
        flags |= TPM_LAYOUTRTL | TPM_RIGHTALIGN;
    }
    const auto command = static_cast<std::int32_t>(TrackPopupMenuEx(menu, flags, point.x, point.y, window, nullptr));
    PostMessageW(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (!opacityMenuOwned) {
        DestroyMenu(opacityMenu);
    }

    switch (withOverlayState([command](OverlayState& state) { return applyMenuCommand(state, command); })) {
    case MenuFollowUp::bringMainWindowToFront:
        bringMainWindowToFront();
        break;
    case MenuFollowUp::closeWindow:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case MenuFollowUp::redraw:
        PostMessageW(window, kOverlayRefreshMessage, 0, 0);
        break;
    case MenuFollowUp::nothing:
        break;
    }
}

LRESULT CALLBACK overlayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        KillTimer(window, kRepaintTimer);
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        // A close while the context menu is open arrives inside the menu's own loop, which
        // would otherwise keep the thread alive after the window is gone.
        EndMenu();
        saveOverlayPosition(window);
        DestroyWindow(window);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_CONTEXTMENU: {
        POINT point = signedPoint(lParam);
        if (point.x == -1 && point.y == -1) {
            GetCursorPos(&point); // opened with the menu key
        }
        showOverlayMenu(window, point);
        return 0;
    }
    case WM_NCRBUTTONUP:
        showOverlayMenu(window, signedPoint(lParam));
        return 0;
    case WM_DISPLAYCHANGE: {
        RECT rect {};
        if (GetWindowRect(window, &rect) && clampToNearestWorkArea(rect)) {
            SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_NCHITTEST: {
        // The whole window is a drag handle: the system moves it, and clicks arrive as non-client ones.
        const LRESULT hit = DefWindowProcW(window, message, wParam, lParam);
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_NCLBUTTONDBLCLK:
        bringMainWindowToFront();
        return 0;
    case WM_MOVING:
        clampToNearestWorkArea(*reinterpret_cast<RECT*>(lParam));
        return TRUE;
    case WM_EXITSIZEMOVE:
        saveOverlayPosition(window);
        withOverlayState([](OverlayState& state) { state.eventBits |= moved; });
        return 0;
    case WM_DPICHANGED: {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
            suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        render(window);
        return 0;
    }
    case kOverlayRefreshMessage:
        applyTitle(window);
        render(window);
        return 0;
    case WM_TIMER:
        render(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

struct StartingState {
    std::optional<ScreenPoint> stored;
    bool suppressed = false;
    FixedText<96> title;
};

} // namespace

DWORD WINAPI overlayThreadMain(void* ready)
{
    const HINSTANCE instance = libraryModule();
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = overlayWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_SIZEALL);
    windowClass.lpszClassName = kClassName;
    // A class left registered by an earlier overlay thread is simply used again.
    RegisterClassExW(&windowClass);

    const StartingState start = withOverlayState([](OverlayState& state) {
        return StartingState { state.knownPosition(), state.suppressed, state.title };
    });
    const ScreenPoint anchor = overlayAnchor(start.stored, start.stored ? ScreenRect {} : primaryWorkArea());

    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName,
        reinterpret_cast<const wchar_t*>(start.title.c_str()), WS_POPUP, anchor.x, anchor.y, 1, 1, nullptr, nullptr, instance,
        nullptr);
    if (window == nullptr) {
        SetEvent(static_cast<HANDLE>(ready));
        return 1;
    }

    // Sized only now: the window's DPI is that of the monitor it was created on.
    const PixelSize size = overlayPixelSize(GetDpiForWindow(window));
    RECT rect = toRect(overlayRect(start.stored, anchor, size));
    clampToNearestWorkArea(rect);
    SetWindowPos(window, nullptr, rect.left, rect.top, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE);

    // The caller waits only for the window. The first drawing (which starts
    // Direct2D, slow on a busy machine) comes after: a layered window shows
    // nothing until its first picture arrives.
    OverlayRenderer renderer;
    g_renderer = &renderer;
    if (!start.suppressed) {
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    SetTimer(window, kRepaintTimer, kRepaintMs, nullptr);
    overlayWindow().exchange(window);
    SetEvent(static_cast<HANDLE>(ready));
    render(window);

    MSG message {};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    overlayWindow().exchange(nullptr);
    g_renderer = nullptr;
    releaseRenderResources(renderer);
    return 0;
}

} // namespace brenvik::native
