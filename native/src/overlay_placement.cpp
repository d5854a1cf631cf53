#include "overlay_placement.h"

#include <algorithm>
#include <cmath>

namespace brenvik::native {

namespace {

constexpr std::int32_t kCornerInset = 10;

} // namespace

PixelSize overlayPixelSize(std::uint32_t dpi)
{
    const float scale = static_cast<float>(dpi) / 96.0f;
    return PixelSize { static_cast<std::int32_t>(std::lround(scale * kOverlayWidthDip)),
        static_cast<std::int32_t>(std::lround(scale * kOverlayHeightDip)) };
}

ScreenPoint overlayAnchor(std::optional<ScreenPoint> stored, const ScreenRect& primaryWorkArea)
{
    if (stored) {
        return *stored;
    }
    return ScreenPoint { primaryWorkArea.right - 1, primaryWorkArea.bottom - 1 };
}

ScreenRect overlayRect(std::optional<ScreenPoint> stored, ScreenPoint anchor, PixelSize size)
{
    if (stored) {
        return ScreenRect { anchor.x, anchor.y, anchor.x + size.width, anchor.y + size.height };
    }
    return ScreenRect { anchor.x - size.width - kCornerInset, anchor.y - size.height - kCornerInset, anchor.x - kCornerInset,
        anchor.y - kCornerInset };
}

ScreenRect clampToWorkArea(const ScreenRect& rect, const ScreenRect& workArea)
{
    const std::int32_t width = rect.width();
    const std::int32_t height = rect.height();
    std::int32_t left = rect.right > workArea.right ? workArea.right - width : rect.left;
    std::int32_t top = rect.bottom > workArea.bottom ? workArea.bottom - height : rect.top;
    left = std::max(left, workArea.left);
    top = std::max(top, workArea.top);
    return ScreenRect { left, top, left + width, top + height };
}

} // namespace brenvik::native
