#include "overlay_placement.h"

#include <gtest/gtest.h>

namespace brenvik::native {
namespace {

TEST(OverlayPlacement, TheWindowScalesWithTheDisplay)
{
    struct Case {
        std::uint32_t dpi;
        PixelSize size;
    };
    // 100 %, 125 %, 150 % and 175 % of 224 x 72, rounded to whole pixels.
    for (const Case& c :
        { Case { 96, { 224, 72 } }, Case { 120, { 280, 90 } }, Case { 144, { 336, 108 } }, Case { 168, { 392, 126 } } }) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(overlayPixelSize(c.dpi), c.size);
    }
}

TEST(OverlayPlacement, WithoutAStoredPositionItSitsTenPixelsInFromTheBottomRight)
{
    const ScreenRect workArea { 0, 0, 1920, 1040 };
    const ScreenPoint anchor = overlayAnchor(std::nullopt, workArea);
    EXPECT_EQ(anchor, (ScreenPoint { 1919, 1039 }));
    const ScreenRect rect = clampToWorkArea(overlayRect(std::nullopt, anchor, overlayPixelSize(96)), workArea);
    EXPECT_EQ(rect, (ScreenRect { 1685, 957, 1909, 1029 }));
}

TEST(OverlayPlacement, AStoredPositionIsTheTopLeftCorner)
{
    const ScreenPoint stored { 300, 200 };
    const ScreenPoint anchor = overlayAnchor(stored, ScreenRect { 0, 0, 1920, 1040 });
    EXPECT_EQ(anchor, stored);
    EXPECT_EQ(overlayRect(stored, anchor, overlayPixelSize(144)), (ScreenRect { 300, 200, 636, 308 }));
}

TEST(OverlayPlacement, RectanglesAreKeptInsideTheWorkArea)
{
    struct Case {
        const char* what;
        ScreenRect rect;
        ScreenRect workArea;
        ScreenRect kept;
    };
    const ScreenRect fullHd { 0, 0, 1920, 1040 };
    const Case cases[] = {
        { "inside", { 100, 100, 324, 172 }, fullHd, { 100, 100, 324, 172 } },
        { "beyond the right edge", { 2500, 300, 2724, 372 }, fullHd, { 1696, 300, 1920, 372 } },
        { "below the bottom", { 100, 1000, 324, 1072 }, fullHd, { 100, 968, 324, 1040 } },
        { "negative top", { 100, -30, 324, 42 }, fullHd, { 100, 0, 324, 72 } },
        { "left of the screen", { -500, 10, -276, 82 }, fullHd, { 0, 10, 224, 82 } },
        { "on a monitor left of the primary", { -1300, 500, -1076, 572 }, { -1280, 0, 0, 1024 }, { -1280, 500, -1056, 572 } },
        { "larger than the work area", { 50, 50, 274, 122 }, { 0, 0, 200, 60 }, { 0, 0, 224, 72 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(clampToWorkArea(c.rect, c.workArea), c.kept);
    }
}

} // namespace
} // namespace brenvik::native
