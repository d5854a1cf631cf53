#pragma once

#include "overlay_state.h"

#include <cstdint>
#include <optional>

namespace brenvik::native {

// A rectangle of virtual-screen pixels; right and bottom are exclusive.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const PixelSize&) const = default;
};

// The layout is 224 x 72 device-independent pixels.
inline constexpr float kOverlayWidthDip = 224.0f;
inline constexpr float kOverlayHeightDip = 72.0f;

// The window's size in pixels at `dpi` (96 is 100 %).
PixelSize overlayPixelSize(std::uint32_t dpi);

// Where the window is first created, before its DPI is known: the stored
// corner, or else the bottom-right pixel of the primary monitor's work area.
ScreenPoint overlayAnchor(std::optional<ScreenPoint> stored, const ScreenRect& primaryWorkArea);

// The window's rectangle before it is kept on screen: at the stored corner,
// or 10 pixels in from the anchor at the bottom-right of the work area.
ScreenRect overlayRect(std::optional<ScreenPoint> stored, ScreenPoint anchor, PixelSize size);

// Moves `rect`, keeping its size, so that it lies inside `workArea`; where
// the work area is smaller than the rectangle the top-left corner wins.
ScreenRect clampToWorkArea(const ScreenRect& rect, const ScreenRect& workArea);

} // namespace brenvik::native
