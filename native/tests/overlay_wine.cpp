// The floating meter through the real library on a real display (under Wine,
// the virtual X display scripts/test.sh starts): the window, its thread, its
// menu and its drawing. Every wait has a limit. Screenshots of the window go
// to overlay-screenshots/ in the build folder.
#include "brenvik_native.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <d2d1.h>
#include <dwrite.h>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

namespace {

using Microsoft::WRL::ComPtr;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kDownloadColour = 0xFF0EA5E9u;
constexpr std::uint32_t kUploadColour = 0xFF8B5CF6u;
constexpr std::uint32_t kBackgroundColour = 0xFF0F172Au;
constexpr std::uint32_t kTextColour = 0xFFF1F5F9u;
constexpr std::uint32_t kDimColour = 0xFF94A3B8u;
constexpr wchar_t kScreenshotFolder[] = L"overlay-screenshots";
// How long a wait on the overlay thread may last. Every wait ends as soon as
// its condition holds; on a loaded machine under Wine that thread can spend
// seconds on one drawing, so the limit is generous.
constexpr auto kPatience = 15s;

const char16_t* const kEnglish[]
    = { u"Open Brenvik", u"Switch unit (Mbps ⇄ MB/s)", u"Background opacity", u"Hide meter", u"Brenvik — Network speed" };
const char16_t* const kArabic[]
    = { u"فتح Brenvik", u"تبديل الوحدة (Mbps ⇄ MB/s)", u"شفافية الخلفية", u"إخفاء العدّاد", u"Brenvik — سرعة الشبكة" };

std::int32_t show(std::int32_t hasPosition = 0, std::int32_t x = 0, std::int32_t y = 0, std::int32_t opacity = 92)
{
    return NetOverlayShow(hasPosition, x, y, opacity, kDownloadColour, kUploadColour, kBackgroundColour, kTextColour, kDimColour);
}

void setStrings(const char16_t* const (&texts)[5], bool rightToLeft)
{
    NetOverlaySetStrings(texts[0], texts[1], texts[2], texts[3], texts[4], rightToLeft ? 1 : 0);
}

// Handles this thread's messages (the overlay thread sends some to the main
// window, which lives here) until `done` holds or `limit` has passed.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (true) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) {
            return true;
        }
        if (Clock::now() >= end) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void pause(std::chrono::milliseconds time)
{
    waitFor([] { return false; }, time);
}

HWND overlayWindow()
{
    return FindWindowW(L"BRENVIK_NET_OVERLAY", nullptr);
}

RECT rectOf(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return rect;
}

RECT workArea()
{
    RECT area {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

std::wstring windowText(HWND window)
{
    wchar_t text[128] {};
    GetWindowTextW(window, text, 128);
    return text;
}

std::wstring asWide(const char16_t* text)
{
    return reinterpret_cast<const wchar_t*>(text);
}

bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool hasFontFamily(IDWriteFontCollection& fonts, const wchar_t* family)
{
    UINT32 index = 0;
    BOOL exists = FALSE;
    return SUCCEEDED(fonts.FindFamilyName(family, &index, &exists)) && exists;
}

// Windows has "Segoe UI"; a Wine prefix has none, and DirectWrite then draws
// no text at all. Wine reads font replacements from its own registry key, so
// the test prefix maps the name to a font of the host with Latin and Arabic.
void provideSegoeUiUnderWine()
{
    ComPtr<IDWriteFactory> factory;
    ComPtr<IDWriteFontCollection> fonts;
    // Isolated, so that the library's shared factory builds its font list after the mapping exists.
    if (!underWine()
        || FAILED(DWriteCreateFactory(
            DWRITE_FACTORY_TYPE_ISOLATED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown**>(factory.GetAddressOf())))
        || FAILED(factory->GetSystemFontCollection(&fonts, FALSE)) || hasFontFamily(*fonts.Get(), L"Segoe UI")) {
        return;
    }
    ASSERT_TRUE(hasFontFamily(*fonts.Get(), L"DejaVu Sans")) << "the host needs the DejaVu fonts";
    const wchar_t family[] = L"DejaVu Sans";
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", L"Segoe UI", REG_SZ, family, sizeof family),
        ERROR_SUCCESS);
}

// Draws one line of text with Direct2D into a memory bitmap. Under Wine the
// first Direct2D drawing of a process takes one to three seconds (Wine builds
// a Direct3D device on the software OpenGL of the virtual display and
// compiles its shaders), which Windows does not; doing it once here keeps that
// start-up out of the three seconds NetOverlayShow allows for its window.
void warmUpDirect2D()
{
    ComPtr<ID2D1Factory> d2d;
    ComPtr<IDWriteFactory> write;
    ComPtr<IDWriteTextFormat> format;
    ComPtr<ID2D1DCRenderTarget> target;
    ComPtr<ID2D1SolidColorBrush> brush;
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
    ASSERT_HRESULT_SUCCEEDED(D2D1CreateFactory(
        D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr, reinterpret_cast<void**>(d2d.GetAddressOf())));
    ASSERT_HRESULT_SUCCEEDED(DWriteCreateFactory(
        DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown**>(write.GetAddressOf())));
    ASSERT_HRESULT_SUCCEEDED(write->CreateTextFormat(L"Segoe UI", nullptr, DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
        DWRITE_FONT_STRETCH_NORMAL, 13, L"ar", &format));
    ASSERT_HRESULT_SUCCEEDED(d2d->CreateDCRenderTarget(&properties, &target));
    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ replaced = SelectObject(memory, bitmap);
    const RECT bounds { 0, 0, 64, 16 };
    EXPECT_HRESULT_SUCCEEDED(target->BindDC(memory, &bounds));
    target->BeginDraw();
    target->CreateSolidColorBrush(D2D1::ColorF(1, 1, 1, 1), &brush);
    target->DrawText(L"12.3 غير", 8, format.Get(), D2D1::RectF(0, 0, 64, 16), brush.Get());
    EXPECT_HRESULT_SUCCEEDED(target->EndDraw());
    SelectObject(memory, replaced);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// The screen's pixels where the window is, 0x00RRGGBB each.
struct Screenshot {
    int width = 0;
    int height = 0;
    float scale = 1; // pixels per layout unit
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(float x, float y) const
    {
        const int px = static_cast<int>(x * scale);
        const int py = static_cast<int>(y * scale);
        return pixels[static_cast<std::size_t>(py * width + px)];
    }

    // How many pixels of the layout rectangle satisfy `test`.
    int count(float left, float top, float right, float bottom, const std::function<bool(std::uint32_t)>& test) const
    {
        int found = 0;
        for (int py = static_cast<int>(top * scale); py < static_cast<int>(bottom * scale); ++py) {
            for (int px = static_cast<int>(left * scale); px < static_cast<int>(right * scale); ++px) {
                found += test(pixels[static_cast<std::size_t>(py * width + px)]) ? 1 : 0;
            }
        }
        return found;
    }
};

int red(std::uint32_t pixel)
{
    return static_cast<int>(pixel >> 16 & 0xFF);
}
int green(std::uint32_t pixel)
{
    return static_cast<int>(pixel >> 8 & 0xFF);
}
int blue(std::uint32_t pixel)
{
    return static_cast<int>(pixel & 0xFF);
}

// #0EA5E9 and #8B5CF6 at nearly full strength, told apart by red against green.
bool isDownloadAccent(std::uint32_t pixel)
{
    return blue(pixel) > 150 && green(pixel) > 100 && red(pixel) < 80;
}
bool isUploadAccent(std::uint32_t pixel)
{
    return blue(pixel) > 150 && red(pixel) > 90 && green(pixel) < red(pixel);
}
// The rate text (#F1F5F9) and the dimmer status text (#94A3B8) against the dark panel.
bool isBrightText(std::uint32_t pixel)
{
    return red(pixel) > 170 && green(pixel) > 170 && blue(pixel) > 170;
}
bool isDimText(std::uint32_t pixel)
{
    return red(pixel) + green(pixel) + blue(pixel) > 300;
}

// The accent of the arrow shaft at the layout point, looking one pixel around it.
bool accentNear(const Screenshot& shot, float x, float y, bool (*test)(std::uint32_t))
{
    for (float dx = -1; dx <= 1; ++dx) {
        for (float dy = -1; dy <= 1; ++dy) {
            if (test(shot.at(x + dx, y + dy))) {
                return true;
            }
        }
    }
    return false;
}

Screenshot capture(HWND window)
{
    const RECT rect = rectOf(window);
    Screenshot shot;
    shot.width = rect.right - rect.left;
    shot.height = rect.bottom - rect.top;
    shot.scale = static_cast<float>(GetDpiForWindow(window)) / 96.0f;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ replaced = SelectObject(memory, bitmap);
    const BOOL copied = BitBlt(memory, 0, 0, shot.width, shot.height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    if (copied) {
        const auto* first = static_cast<const std::uint32_t*>(bits);
        shot.pixels.assign(first, first + static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
        for (std::uint32_t& pixel : shot.pixels) {
            pixel &= 0x00FFFFFFu;
        }
    }
    SelectObject(memory, replaced);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

void savePng(const Screenshot& shot, const std::wstring& name)
{
    CreateDirectoryW(kScreenshotFolder, nullptr);
    const std::wstring path = std::wstring(kScreenshotFolder) + L"\\" + name;
    ComPtr<IWICImagingFactory> wic;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wic)));
    ASSERT_HRESULT_SUCCEEDED(wic->CreateStream(&stream));
    ASSERT_HRESULT_SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE));
    ASSERT_HRESULT_SUCCEEDED(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder));
    ASSERT_HRESULT_SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache));
    ASSERT_HRESULT_SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr));
    ASSERT_HRESULT_SUCCEEDED(frame->Initialize(nullptr));
    ASSERT_HRESULT_SUCCEEDED(frame->SetSize(static_cast<UINT>(shot.width), static_cast<UINT>(shot.height)));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    ASSERT_HRESULT_SUCCEEDED(frame->SetPixelFormat(&format));
    ASSERT_TRUE(IsEqualGUID(format, GUID_WICPixelFormat32bppBGR));
    std::vector<std::uint32_t> pixels = shot.pixels;
    const auto stride = static_cast<UINT>(shot.width * 4);
    ASSERT_HRESULT_SUCCEEDED(frame->WritePixels(
        static_cast<UINT>(shot.height), stride, stride * static_cast<UINT>(shot.height), reinterpret_cast<BYTE*>(pixels.data())));
    ASSERT_HRESULT_SUCCEEDED(frame->Commit());
    ASSERT_HRESULT_SUCCEEDED(encoder->Commit());
}

// Rates rising and falling like a download with some upload beside it, in bytes per second.
void feedTicks(int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        const double down = 1.6e6 + 1.2e6 * std::sin(i / 3.0) + 0.05e6 * i;
        const double up = 0.25e6 + 0.15e6 * std::cos(i / 2.0);
        wchar_t downText[32];
        wchar_t upText[32];
        std::swprintf(downText, 32, L"%.1f Mbps", down * 8 / 1e6);
        std::swprintf(upText, 32, L"%.1f Mbps", up * 8 / 1e6);
        NetOverlayUpdate(
            reinterpret_cast<const char16_t*>(downText), reinterpret_cast<const char16_t*>(upText), u"", down, up, 1);
        pause(15ms);
    }
}

// The overlay thread draws what was posted to it in its own time, later on a
// loaded machine: takes pictures until one shows what `drawn` expects, or the
// limit has passed, and saves the last one.
Screenshot captureWhen(HWND window, const std::wstring& name, const std::function<bool(const Screenshot&)>& drawn)
{
    Screenshot shot;
    waitFor(
        [&] {
            shot = capture(window);
            return !shot.pixels.empty() && drawn(shot);
        },
        kPatience);
    EXPECT_FALSE(shot.pixels.empty()) << "the screen could not be read";
    if (!shot.pixels.empty()) {
        savePng(shot, name);
    }
    return shot;
}

// The visible popup menu windows ("#32768") of the overlay thread, the
// menu first, an open submenu after it.
std::vector<HWND> visibleMenus(HWND overlay)
{
    std::vector<HWND> menus;
    if (overlay == nullptr) {
        return menus;
    }
    EnumThreadWindows(
        GetWindowThreadProcessId(overlay, nullptr),
        [](HWND window, LPARAM found) {
            wchar_t name[16] {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32768" && IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&menus));
    return menus;
}

// A visible popup menu window of the overlay thread, or null.
HWND openMenu()
{
    const std::vector<HWND> menus = visibleMenus(overlayWindow());
    return menus.empty() ? nullptr : menus.front();
}

// Opens the context menu with `open` and answers its window once it has
// settled. Under Wine without a window manager a menu sometimes ends its
// loop on its own, before it is drawn or up to about half a second after
// (more often on a loaded machine); such a menu is opened again, at most
// three times, and a walk or a reading that such an end interrupts starts
// over too (chooseWithKeys, openAndRead).
HWND openMenuWith(const std::function<void()>& open)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        waitFor([] { return openMenu() == nullptr; }, kPatience); // the last menu may still be on its way out
        open();
        HWND menu = nullptr;
        if (waitFor([&menu] { return (menu = openMenu()) != nullptr; }, kPatience)) {
            pause(200ms);
            if (IsWindowVisible(menu)) {
                return menu;
            }
        }
    }
    return nullptr;
}

// As the menu key opens it: at the cursor.
HWND openWithMenuKey(HWND overlay)
{
    return openMenuWith(
        [overlay] { PostMessageW(overlay, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(overlay), static_cast<LPARAM>(-1)); });
}

// As a right click on the window opens it. The cursor is moved out of the
// way first, so that no item is picked up by hovering.
HWND openWithRightClick(HWND overlay)
{
    return openMenuWith([overlay] {
        const RECT area = workArea();
        SetCursorPos(area.left + 5, area.top + 5);
        const RECT placed = rectOf(overlay);
        PostMessageW(overlay, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(placed.left - 300, placed.top - 200));
    });
}

// What the open menus of the overlay thread show: each visible menu window
// with the position of its highlighted item (-1 for none).
std::vector<std::pair<HWND, int>> menuState(HWND overlay)
{
    std::vector<std::pair<HWND, int>> state;
    for (HWND window : visibleMenus(overlay)) {
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
        int highlighted = -1;
        for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
            if ((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) != 0) {
                highlighted = i;
            }
        }
        state.emplace_back(window, highlighted);
    }
    return state;
}

// Keys for the open menu. The menu's loop reads every message of the overlay
// thread, so they go to the overlay window, which outlives each menu window.
// Each key is given until the menus show its effect (a new highlight, a
// submenu, a closed menu) before the next one goes.
void pressKeys(HWND overlay, std::initializer_list<WPARAM> keys)
{
    for (const WPARAM key : keys) {
        const std::vector<std::pair<HWND, int>> before = menuState(overlay);
        if (before.empty()) {
            return; // only an open menu's loop reads these keys
        }
        PostMessageW(overlay, WM_KEYDOWN, key, 0);
        waitFor([overlay, &before] { return menuState(overlay) != before; }, kPatience);
    }
}

// The highlighted item of every open menu level, in ascending order (a level
// with nothing highlighted counts as -1).
std::vector<int> highlightedItems(HWND overlay)
{
    std::vector<int> items;
    for (const auto& [window, highlighted] : menuState(overlay)) {
        items.push_back(highlighted);
    }
    std::sort(items.begin(), items.end());
    return items;
}

std::int32_t eventsWithin(std::chrono::milliseconds limit)
{
    std::int32_t events = 0;
    waitFor([&events] { return (events = NetOverlayTakeEvents()) != 0; }, limit);
    return events;
}

// Walks the menu that `open` opens with `keys` and, once every open level
// highlights what `expected` says, chooses with Enter. Under Wine without a
// window manager a focus change that arrives late can end a menu's loop in the
// middle of a walk, or between the last look at it and the Enter, with nothing
// chosen; the walk then starts again on a menu opened afresh, at most three
// times. Answers the events the choice raised (none when no walk got through).
std::int32_t chooseWithKeys(HWND overlay, HWND alreadyOpen, const std::function<HWND()>& open,
    std::initializer_list<WPARAM> keys, std::vector<int> expected)
{
    std::sort(expected.begin(), expected.end());
    for (int attempt = 0; attempt < 3; ++attempt) {
        if ((attempt > 0 || alreadyOpen == nullptr || openMenu() == nullptr) && open() == nullptr) {
            continue;
        }
        pressKeys(overlay, keys);
        waitFor([&] { return openMenu() == nullptr || highlightedItems(overlay) == expected; }, kPatience);
        if (openMenu() != nullptr && highlightedItems(overlay) == expected) {
            pressKeys(overlay, { VK_RETURN });
            // A chosen item raises its event as its menu closes, on the
            // menu's own thread; a menu that ended by itself raises none.
            std::int32_t events = 0;
            waitFor([&events] { return (events = NetOverlayTakeEvents()) != 0 || openMenu() == nullptr; }, kPatience);
            if (events == 0) {
                events = eventsWithin(5s);
            }
            if (events != 0) {
                return events;
            }
        } else if (NetOverlayTakeEvents() != 0) {
            ADD_FAILURE() << "a menu that ended in the middle of a walk chose something";
            return 0;
        }
        while (openMenu() != nullptr) {
            pressKeys(overlay, { VK_ESCAPE });
        }
    }
    return 0;
}

std::wstring menuText(HMENU menu, UINT position)
{
    wchar_t text[96] {};
    GetMenuStringW(menu, position, text, 96, MF_BYPOSITION);
    return text;
}

struct SeenItem {
    std::wstring text;
    UINT id = 0;
    UINT state = 0;
    std::vector<SeenItem> submenu;
};

// What a menu holds, read while it is open; none when the menu ended under the reading.
std::optional<std::vector<SeenItem>> readItems(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    if (count < 0) {
        return std::nullopt;
    }
    std::vector<SeenItem> items;
    for (int i = 0; i < count; ++i) {
        const auto position = static_cast<UINT>(i);
        SeenItem item { menuText(menu, position), GetMenuItemID(menu, i), GetMenuState(menu, position, MF_BYPOSITION), {} };
        if (HMENU submenu = GetSubMenu(menu, i); submenu != nullptr) {
            std::optional<std::vector<SeenItem>> inner = readItems(submenu);
            if (!inner) {
                return std::nullopt;
            }
            item.submenu = std::move(*inner);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Opens the menu with `open` and reads it whole. A menu whose loop ended
// before or while it was read (see openMenuWith) is opened again, at most three times.
std::pair<HWND, std::vector<SeenItem>> openAndRead(const std::function<HWND()>& open)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        HWND window = open();
        if (window == nullptr) {
            continue;
        }
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
        std::optional<std::vector<SeenItem>> items = menu == nullptr ? std::nullopt : readItems(menu);
        if (items && openMenu() == window) {
            return { window, std::move(*items) };
        }
    }
    return { nullptr, {} };
}

// Ends the window and its thread however a test left them.
void closeOverlay()
{
    NetOverlayHide();
    waitFor([] { return NetOverlayIsRunning() == 0; }, kPatience);
    NetOverlayHide();
}

// The meter's state belongs to the process and outlives every window, so the
// first two cases, which see it fresh (no position, no show yet), come first;
// GoogleTest runs the cases of a file in order.
class OverlayWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_display = std::getenv("DISPLAY");
        if (s_display == nullptr) {
            return;
        }
        // The program is per-monitor aware, so the library sees real pixels as it will there.
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        provideSegoeUiUnderWine();
        warmUpDirect2D();

        // Stands in for the program's main window, and gives the screenshots a light desktop behind the meter.
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = CreateSolidBrush(RGB(0xE2, 0xE8, 0xF0));
        windowClass.lpszClassName = L"BrenvikOverlayTestMain";
        RegisterClassW(&windowClass);
        const RECT area = workArea();
        s_main = CreateWindowExW(0, windowClass.lpszClassName, L"Brenvik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, area.right - 700,
            area.bottom - 400, 700, 400, nullptr, nullptr, windowClass.hInstance, nullptr);
        UpdateWindow(s_main);
        NetOverlaySetMainWindow(s_main);
    }

    static void TearDownTestSuite()
    {
        if (s_main != nullptr) {
            NetOverlaySetMainWindow(nullptr);
            DestroyWindow(s_main);
        }
    }

    // Wine draws its windows on an X display; without one there is nothing to look at.
    void SetUp() override
    {
        if (s_display == nullptr) {
            GTEST_SKIP() << "no X display (DISPLAY is not set): install Xvfb, from which scripts/test.sh starts a virtual one";
        }
    }

    void TearDown() override
    {
        if (s_display != nullptr) {
            closeOverlay();
        }
    }

    // Shows the meter and answers its window once its first picture is on
    // the screen (a hidden one at once).
    static HWND showWindow(std::int32_t hasPosition = 0, std::int32_t x = 0, std::int32_t y = 0)
    {
        const auto before = Clock::now();
        EXPECT_EQ(show(hasPosition, x, y), 1) << "no window on the display " << s_display;
        std::printf("the window was there after %lld ms\n", static_cast<long long>(millisecondsSince(before)));
        HWND window = overlayWindow();
        if (window != nullptr && IsWindowVisible(window)) {
            EXPECT_TRUE(waitFor([window] { return showsPanel(capture(window)); }, kPatience)) << "the first picture";
            std::printf("its first picture after %lld ms\n", static_cast<long long>(millisecondsSince(before)));
        }
        return window;
    }

    static long long millisecondsSince(Clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    // Both arrows are drawn in every picture, whatever the rates and the side.
    static bool showsPanel(const Screenshot& shot)
    {
        return !shot.pixels.empty() && shot.count(0, 0, 224, 72, isDownloadAccent) > 10
            && shot.count(0, 0, 224, 72, isUploadAccent) > 10;
    }

    static inline const char* s_display = nullptr;
    static inline HWND s_main = nullptr;
};

TEST_F(OverlayWindow, BeforeAnyShowThereIsNothingToReport)
{
    EXPECT_EQ(NetOverlayIsRunning(), 0);
    std::int32_t x = -7;
    std::int32_t y = -7;
    EXPECT_EQ(NetOverlayGetPosition(&x, &y), 0);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    EXPECT_EQ(NetOverlayGetOpacity(), 92);
    EXPECT_EQ(NetOverlayTakeEvents(), 0);
    const auto before = Clock::now();
    NetOverlayHide();
    EXPECT_LT(Clock::now() - before, 1s) << "nothing to wait for (a wait for the thread lasts 2 s)";
}

TEST_F(OverlayWindow, ShowsTheRatesAndTheGraphInBothDirectionsAndHides)
{
    setStrings(kEnglish, false);
    HWND window = showWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(NetOverlayIsRunning(), 1);

    DWORD process = 0;
    EXPECT_NE(GetWindowThreadProcessId(window, &process), GetCurrentThreadId()) << "the window has a thread of its own";
    EXPECT_EQ(process, GetCurrentProcessId());
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    for (const LONG_PTR style :
        std::initializer_list<LONG_PTR> { WS_EX_NOACTIVATE, WS_EX_LAYERED, WS_EX_TOOLWINDOW, WS_EX_TOPMOST }) {
        EXPECT_EQ(exStyle & style, style) << std::hex << style;
    }
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP, WS_POPUP);
    EXPECT_EQ(windowText(window), asWide(kEnglish[4]));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(GetForegroundWindow(), window) << "the meter never takes the focus";

    // 224 x 72 layout units at the window's scale, 10 pixels in from the bottom-right of the work area.
    const UINT dpi = GetDpiForWindow(window);
    const auto width = static_cast<LONG>(std::lround(dpi / 96.0f * 224));
    const auto height = static_cast<LONG>(std::lround(dpi / 96.0f * 72));
    const RECT area = workArea();
    const RECT placed = rectOf(window);
    EXPECT_EQ(placed.right - placed.left, width);
    EXPECT_EQ(placed.bottom - placed.top, height);
    EXPECT_EQ(placed.right, area.right - 1 - 10);
    EXPECT_EQ(placed.bottom, area.bottom - 1 - 10);

    feedTicks(30);
    const Screenshot ltr = captureWhen(window, L"overlay_ltr.png", [](const Screenshot& shot) {
        return accentNear(shot, 94.5f, 24.5f, isDownloadAccent) && accentNear(shot, 200.5f, 24.5f, isUploadAccent)
            && shot.count(12, 11, 82, 37, isBrightText) > 40 && shot.count(118, 11, 188, 37, isBrightText) > 40
            && shot.count(18, 43, 206, 60, isDownloadAccent) > 40;
    });
    ASSERT_FALSE(ltr.pixels.empty());
    EXPECT_TRUE(accentNear(ltr, 94.5f, 24.5f, isDownloadAccent)) << "download arrow on the left";
    EXPECT_TRUE(accentNear(ltr, 200.5f, 24.5f, isUploadAccent)) << "upload arrow on the right";
    EXPECT_GT(ltr.count(12, 11, 82, 37, isBrightText), 40) << "the download rate is drawn";
    EXPECT_GT(ltr.count(118, 11, 188, 37, isBrightText), 40) << "the upload rate is drawn";
    EXPECT_GT(ltr.count(18, 43, 206, 60, isDownloadAccent), 40) << "the download series is drawn";

    std::int32_t x = 0;
    std::int32_t y = 0;
    ASSERT_EQ(NetOverlayGetPosition(&x, &y), 1);
    EXPECT_EQ(x, placed.left);
    EXPECT_EQ(y, placed.top);
    EXPECT_EQ(NetOverlayGetOpacity(), 92);
    EXPECT_EQ(NetOverlayTakeEvents(), 0) << "nobody touched the window";

    // Suppressed, the window keeps running unseen until it is let go again.
    NetOverlaySetSuppressed(1);
    EXPECT_TRUE(waitFor([window] { return IsWindowVisible(window) == FALSE; }, kPatience));
    EXPECT_EQ(NetOverlayIsRunning(), 1);
    NetOverlaySetSuppressed(0);
    EXPECT_TRUE(waitFor([window] { return IsWindowVisible(window) != FALSE; }, kPatience));

    setStrings(kArabic, true);
    EXPECT_TRUE(waitFor([window] { return windowText(window) == asWide(kArabic[4]); }, kPatience)) << "the title follows";
    EXPECT_EQ(windowText(window), asWide(kArabic[4]));
    const Screenshot rtl = captureWhen(window, L"overlay_rtl.png", [](const Screenshot& shot) {
        return accentNear(shot, 200.5f, 24.5f, isDownloadAccent) && accentNear(shot, 94.5f, 24.5f, isUploadAccent);
    });
    ASSERT_FALSE(rtl.pixels.empty());
    EXPECT_TRUE(accentNear(rtl, 200.5f, 24.5f, isDownloadAccent)) << "download arrow on the right";
    EXPECT_TRUE(accentNear(rtl, 94.5f, 24.5f, isUploadAccent)) << "upload arrow on the left";

    NetOverlayUpdate(u"", u"", u"غير متصل", 0, 0, 0);
    const Screenshot status = captureWhen(window, L"overlay_status.png", [](const Screenshot& shot) {
        return !accentNear(shot, 200.5f, 24.5f, isDownloadAccent) && !accentNear(shot, 94.5f, 24.5f, isUploadAccent)
            && shot.count(60, 11, 164, 37, isDimText) > 30 && shot.count(18, 43, 206, 60, isDownloadAccent) > 40;
    });
    ASSERT_FALSE(status.pixels.empty());
    EXPECT_FALSE(accentNear(status, 200.5f, 24.5f, isDownloadAccent)) << "the status line replaces the cells";
    EXPECT_FALSE(accentNear(status, 94.5f, 24.5f, isUploadAccent));
    EXPECT_GT(status.count(60, 11, 164, 37, isDimText), 30) << "the status line is drawn";
    EXPECT_GT(status.count(18, 43, 206, 60, isDownloadAccent), 40) << "the graph stays";

    // Without updates the one-second timer redraws, and after 3.5 s the rates give way to a dash.
    NetOverlayUpdate(u"12.3 Mbps", u"1.4 Mbps", u"", 0, 0, 0);
    const auto fresh = [](const Screenshot& shot) { return shot.count(118, 11, 160, 37, isBrightText) > 40; };
    EXPECT_TRUE(waitFor([window, &fresh] { return fresh(capture(window)); }, 3s)) << "the fresh download rate is shown";
    const auto stale = [](const Screenshot& shot) { return shot.count(118, 11, 160, 37, isBrightText) == 0; };
    EXPECT_TRUE(stale(captureWhen(window, L"overlay_stale.png", stale))) << "stale rates are replaced";

    const auto before = Clock::now();
    NetOverlayHide();
    const auto took = Clock::now() - before;
    EXPECT_LT(took, 2s);
    EXPECT_EQ(NetOverlayIsRunning(), 0);
    EXPECT_EQ(overlayWindow(), nullptr);
    x = y = 0;
    ASSERT_EQ(NetOverlayGetPosition(&x, &y), 1) << "the position the window had when it closed";
    EXPECT_EQ(x, placed.left);
    EXPECT_EQ(y, placed.top);
}

TEST_F(OverlayWindow, MenuChoicesBecomeEventsForTheCaller)
{
    setStrings(kEnglish, false);
    HWND window = showWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(NetOverlayTakeEvents(), 0);

    const auto rightClick = [window] { return openWithRightClick(window); };
    auto [menuWindow, items] = openAndRead(rightClick);
    ASSERT_NE(menuWindow, nullptr) << "a right click opens the menu";
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, asWide(kEnglish[0]));
    EXPECT_EQ(items[0].id, 1u);
    EXPECT_EQ(items[1].text, asWide(kEnglish[1]));
    EXPECT_EQ(items[1].id, 2u);
    EXPECT_EQ(items[2].text, asWide(kEnglish[2]));
    EXPECT_EQ(items[3].state & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(items[4].text, asWide(kEnglish[3]));
    EXPECT_EQ(items[4].id, 3u);
    const std::vector<SeenItem>& opacity = items[2].submenu;
    ASSERT_EQ(opacity.size(), 5u);
    const wchar_t* labels[] = { L"100%", L"90%", L"80%", L"70%", L"60%" };
    for (UINT i = 0; i < 5; ++i) {
        EXPECT_EQ(opacity[i].text, labels[i]);
        EXPECT_EQ(opacity[i].id, 200u - 10 * i);
        EXPECT_EQ(opacity[i].state & MF_CHECKED, 0u) << "92 % is none of them";
    }

    // From the first item down to the opacity item, into its submenu, down to 70 %.
    ASSERT_EQ(chooseWithKeys(window, menuWindow, rightClick,
                  { VK_HOME, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN }, { 2, 3 }),
        NET_OVERLAY_OPACITY_CHOSEN);
    EXPECT_EQ(NetOverlayGetOpacity(), 70);
    EXPECT_EQ(NetOverlayTakeEvents(), 0);

    std::tie(menuWindow, items) = openAndRead(rightClick);
    ASSERT_NE(menuWindow, nullptr);
    ASSERT_EQ(items.size(), 5u);
    ASSERT_EQ(items[2].submenu.size(), 5u);
    EXPECT_EQ(items[2].submenu[3].id, 170u);
    EXPECT_EQ(items[2].submenu[3].state & MF_CHECKED, static_cast<UINT>(MF_CHECKED)) << "the chosen opacity is marked";
    EXPECT_EQ(chooseWithKeys(window, menuWindow, rightClick, { VK_HOME, VK_DOWN }, { 1 }), NET_OVERLAY_UNIT_SWITCH_CHOSEN);
    EXPECT_TRUE(NetOverlayIsRunning());

    std::tie(menuWindow, items) = openAndRead([window] { return openWithMenuKey(window); });
    ASSERT_NE(menuWindow, nullptr) << "the menu key opens the same menu";
    EXPECT_EQ(items.size(), 5u);
    pressKeys(window, { VK_ESCAPE });
    EXPECT_TRUE(waitFor([] { return openMenu() == nullptr; }, kPatience));
    EXPECT_EQ(eventsWithin(300ms), 0) << "a dismissed menu changes nothing";

    // The last item hides the meter: the window closes itself and says so.
    ASSERT_EQ(chooseWithKeys(window, nullptr, rightClick, { VK_END }, { 4 }), NET_OVERLAY_HIDE_CHOSEN);
    EXPECT_TRUE(waitFor([] { return NetOverlayIsRunning() == 0; }, kPatience));
    EXPECT_EQ(NetOverlayTakeEvents(), 0);
    EXPECT_EQ(overlayWindow(), nullptr);

    // Once the thread has ended, the next show forgets it and opens a new window; 0 keeps the opacity.
    EXPECT_TRUE(waitFor([] { return show(0, 0, 0, 0) == 1; }, kPatience));
    EXPECT_EQ(NetOverlayIsRunning(), 1);
    EXPECT_EQ(NetOverlayGetOpacity(), 70) << "the opacity carries over";
}

TEST_F(OverlayWindow, DraggingIsKeptOnScreenAndReportedWhenItEnds)
{
    HWND window = showWindow();
    ASSERT_NE(window, nullptr);
    const RECT area = workArea();
    const RECT placed = rectOf(window);
    const LONG width = placed.right - placed.left;
    const LONG height = placed.bottom - placed.top;

    // What the system's move loop proposes while the user drags past the right and top edges.
    RECT proposed { area.right - 50, area.top - 30, area.right - 50 + width, area.top - 30 + height };
    EXPECT_EQ(SendMessageW(window, WM_MOVING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&proposed)), TRUE);
    EXPECT_EQ(proposed.left, area.right - width);
    EXPECT_EQ(proposed.top, area.top);
    EXPECT_EQ(proposed.right - proposed.left, width);
    EXPECT_EQ(NetOverlayTakeEvents(), 0) << "nothing is reported while dragging";

    SetWindowPos(window, nullptr, area.left + 140, area.top + 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(NetOverlayTakeEvents(), NET_OVERLAY_MOVED);
    std::int32_t x = 0;
    std::int32_t y = 0;
    ASSERT_EQ(NetOverlayGetPosition(&x, &y), 1);
    EXPECT_EQ(x, area.left + 140);
    EXPECT_EQ(y, area.top + 90);
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(area.left + 150, area.top + 100)), HTCAPTION)
        << "the whole window is a drag handle";
}

TEST_F(OverlayWindow, ADoubleClickBringsTheMainWindowBack)
{
    HWND window = showWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(s_main, SW_MINIMIZE);
    ASSERT_TRUE(waitFor([] { return IsIconic(s_main) != FALSE; }, kPatience));
    const RECT placed = rectOf(window);
    PostMessageW(window, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(placed.left + 5, placed.top + 5));
    EXPECT_TRUE(waitFor([] { return IsIconic(s_main) == FALSE && IsWindowVisible(s_main); }, kPatience));
}

TEST_F(OverlayWindow, ASuppressedWindowExistsButStaysHidden)
{
    NetOverlaySetSuppressed(1);
    HWND window = showWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(NetOverlayIsRunning(), 1);
    EXPECT_FALSE(IsWindowVisible(window)) << "created hidden";

    NetOverlaySetSuppressed(0);
    EXPECT_TRUE(waitFor([window] { return IsWindowVisible(window) != FALSE; }, kPatience));
    NetOverlaySetSuppressed(1);
    EXPECT_TRUE(waitFor([window] { return IsWindowVisible(window) == FALSE; }, kPatience));
    EXPECT_EQ(NetOverlayIsRunning(), 1);
    NetOverlaySetSuppressed(0);
    EXPECT_TRUE(waitFor([window] { return IsWindowVisible(window) != FALSE; }, kPatience));
}

TEST_F(OverlayWindow, AStoredPositionOffScreenIsBroughtBackAndASecondShowKeepsThePlace)
{
    const RECT area = workArea();
    HWND window = showWindow(1, area.right + 500, area.top - 40);
    ASSERT_NE(window, nullptr);
    const RECT placed = rectOf(window);
    EXPECT_EQ(placed.right, area.right) << "its right edge meets the work area's";
    EXPECT_EQ(placed.top, area.top);

    SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    const std::int32_t opacity = NetOverlayGetOpacity();
    const auto before = Clock::now();
    EXPECT_EQ(show(1, area.left + 10, area.top + 10, 29), 1);
    EXPECT_LT(Clock::now() - before, 2s) << "an existing window is only repainted, no thread is waited for";
    EXPECT_EQ(NetOverlayTakeEvents(), 0) << "a show clears pending events";
    EXPECT_EQ(NetOverlayGetOpacity(), opacity) << "29 % is not taken";
    EXPECT_EQ(rectOf(window).left, placed.left) << "an existing window is not moved";
    EXPECT_EQ(overlayWindow(), window);

    EXPECT_EQ(show(0, 0, 0, 100), 1);
    EXPECT_EQ(NetOverlayGetOpacity(), 100);
    EXPECT_EQ(show(0, 0, 0, 30), 1);
    EXPECT_EQ(NetOverlayGetOpacity(), 30);
}

} // namespace
