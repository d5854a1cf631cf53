#pragma once

#include "overlay_state.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenvik::native {

// What one frame shows, copied from the state so that drawing needs no lock.
struct OverlayFrame {
    std::u16string downloadText;
    std::u16string uploadText;
    std::u16string statusText;
    std::vector<double> downloadSamples; // oldest first
    std::vector<double> uploadSamples;
    bool stale = true;
    OverlayColours colours;
    std::int32_t opacityPercent = 92;
    bool rightToLeft = false;
};

OverlayFrame takeFrame(const OverlayState& state, std::uint64_t now);

// Coordinates are device-independent pixels of the 224 x 72 layout.
struct PointF {
    float x = 0;
    float y = 0;
    bool operator==(const PointF&) const = default;
};

struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const RectF&) const = default;
};

// Straight (not premultiplied) colour, channels 0 to 1.
struct ColourF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    bool operator==(const ColourF&) const = default;
};

ColourF colourOf(std::uint32_t argb);

// A rate text split into the number and, after its last blank, the unit
// (drawn smaller and dimmer); no unit when the text has no blank.
struct RateText {
    std::u16string text;
    std::optional<std::size_t> unitStart;
};

RateText splitRate(const std::u16string& text);

// The drawing surface of one frame. Brushes live until the frame ends.
class OverlayCanvas {
public:
    using Brush = std::size_t;

    virtual ~OverlayCanvas() = default;

    // A brush of `colour` at opacity 1, or none when it cannot be made.
    virtual std::optional<Brush> solidBrush(const ColourF& colour) = 0;
    virtual void setOpacity(Brush brush, float opacity) = 0;
    virtual void fillRoundedRect(const RectF& rect, float radius, Brush brush) = 0;
    virtual void strokeRoundedRect(const RectF& rect, float radius, Brush brush, float width) = 0;
    virtual void fillCircle(PointF centre, float radius, Brush brush) = 0;
    // `rounded` draws with round caps and joins.
    virtual void drawLine(PointF from, PointF to, Brush brush, float width, bool rounded) = 0;
    // A closed outline, filled.
    virtual void fillPolygon(const std::vector<PointF>& points, Brush brush) = 0;
    // An open line through the points, with round caps and joins.
    virtual void strokePolyline(const std::vector<PointF>& points, Brush brush, float width) = 0;
    // One line, centred both ways in `rect`, read right to left.
    virtual void drawStatusText(const std::u16string& text, const RectF& rect, Brush brush) = 0;
    // One line in a box of `maxWidth` x `maxHeight` at `origin`, ending at its
    // right edge and centred vertically, with tabular figures, clipped to the box.
    virtual void drawRateText(
        const RateText& text, PointF origin, float maxWidth, float maxHeight, Brush textBrush, Brush unitBrush)
        = 0;
};

// The whole picture: shadow, panel, border, the two rate cells (or the status
// line), the divider and the graph of both series.
void drawOverlay(OverlayCanvas& canvas, const OverlayFrame& frame);

} // namespace brenvik::native
