#pragma once

#include <d2d1.h>
#include <dwrite.h>
#include <windows.h>
#include <wrl/client.h>

namespace brenvik::native {

// What the overlay thread draws with. Filled on the first frame and kept
// from frame to frame; used only on the overlay thread.
struct OverlayRenderer {
    Microsoft::WRL::ComPtr<ID2D1Factory> d2dFactory;
    Microsoft::WRL::ComPtr<IDWriteFactory> writeFactory;
    Microsoft::WRL::ComPtr<ID2D1DCRenderTarget> renderTarget;
    Microsoft::WRL::ComPtr<IDWriteTextFormat> rateFormat;
    Microsoft::WRL::ComPtr<IDWriteTextFormat> statusFormat;
    Microsoft::WRL::ComPtr<ID2D1StrokeStyle> roundStroke;
    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ replacedBitmap = nullptr;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// Creates whatever of the factories, text formats and stroke style is still
// missing; false when one cannot be made.
bool ensureRenderResources(OverlayRenderer& renderer);

// Draws the current state into the layered window. A frame that cannot be
// drawn is skipped; the next one tries again.
void renderOverlay(OverlayRenderer& renderer, HWND window) noexcept;

void releaseRenderResources(OverlayRenderer& renderer);

} // namespace brenvik::native
