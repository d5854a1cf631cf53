#include "overlay_picture.h"

#include <algorithm>

namespace brenvik::native {

namespace {

constexpr RectF kPanel { 6, 6, 218, 66 };
constexpr float kPanelRadius = 12;
constexpr RectF kStatusBox { 6, 11, 218, 37 };
constexpr float kCellWidth = 106;
constexpr float kCellCentreY = 24;
constexpr RectF kGraph { 18, 43, 206, 60 };
// Below this the graph does not grow, so idle traffic stays a flat line near the baseline.
constexpr double kGraphFloor = 16384;
constexpr ColourF kWhite { 1, 1, 1, 1 };

ColourF withAlpha(ColourF colour, float alpha)
{
    colour.a = alpha;
    return colour;
}

void drawShadow(OverlayCanvas& canvas)
{
    const auto shadow = canvas.solidBrush(ColourF { 0, 0, 0, 0.05f });
    if (!shadow) {
        return;
    }
    for (int i = 1; i <= 5; ++i) {
        const auto grow = static_cast<float>(i);
        canvas.setOpacity(*shadow, 0.16f / grow);
        canvas.fillRoundedRect(RectF { 6 - grow, 7.5f - grow, 218 + grow, 67.5f + grow }, kPanelRadius + grow, *shadow);
    }
}

void drawRateCell(OverlayCanvas& canvas, const std::u16string& text, float left, OverlayCanvas::Brush accent,
    OverlayCanvas::Brush textBrush, OverlayCanvas::Brush dimBrush, bool downward)
{
    const float right = left + kCellWidth;
    const float cx = right - 18;
    canvas.setOpacity(accent, 0.18f);
    canvas.fillCircle(PointF { cx, kCellCentreY }, 9, accent);
    canvas.setOpacity(accent, 1);

    const float d = downward ? 1.0f : -1.0f;
    const PointF tip { cx, kCellCentreY + 4.5f * d };
    canvas.drawLine(PointF { cx, kCellCentreY - 4.5f * d }, tip, accent, 1.8f, true);
    canvas.drawLine(PointF { cx - 3.5f, kCellCentreY + d }, tip, accent, 1.8f, true);
    canvas.drawLine(PointF { cx + 3.5f, kCellCentreY + d }, tip, accent, 1.8f, true);

    const float textLeft = left + 6;
    canvas.drawRateText(splitRate(text), PointF { textLeft, 11 }, (right - 31) - textLeft, 26, textBrush, dimBrush);
}

std::vector<PointF> graphPoints(const std::vector<double>& samples, double scale)
{
    const float step = (kGraph.right - kGraph.left) / static_cast<float>(kOverlaySampleCapacity - 1);
    const float height = kGraph.bottom - kGraph.top;
    const auto newest = static_cast<float>(samples.size() - 1);
    std::vector<PointF> points;
    points.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float x = kGraph.right - (newest - static_cast<float>(i)) * step;
        const float y = kGraph.bottom - static_cast<float>(samples[i] / scale) * height;
        points.push_back(PointF { x, y });
    }
    return points;
}

void drawGraph(OverlayCanvas& canvas, const OverlayFrame& frame, OverlayCanvas::Brush download, OverlayCanvas::Brush upload)
{
    if (const auto baseline = canvas.solidBrush(withAlpha(kWhite, 0.07f))) {
        canvas.drawLine(
            PointF { kGraph.left, kGraph.bottom - 0.5f }, PointF { kGraph.right, kGraph.bottom - 0.5f }, *baseline, 1, false);
    }
    const std::size_t count = std::min(frame.downloadSamples.size(), frame.uploadSamples.size());
    if (count < 2) {
        return;
    }
    double scale = kGraphFloor;
    for (std::size_t i = 0; i < count; ++i) {
        scale = std::max({ scale, frame.downloadSamples[i], frame.uploadSamples[i] });
    }
    const std::vector<PointF> downloads = graphPoints(frame.downloadSamples, scale);
    const std::vector<PointF> uploads = graphPoints(frame.uploadSamples, scale);

    std::vector<PointF> area;
    area.reserve(downloads.size() + 2);
    area.push_back(PointF { downloads.front().x, kGraph.bottom });
    area.insert(area.end(), downloads.begin(), downloads.end());
    area.push_back(PointF { kGraph.right, kGraph.bottom });
    canvas.setOpacity(download, 0.22f);
    canvas.fillPolygon(area, download);
    canvas.setOpacity(download, 1);

    canvas.strokePolyline(downloads, download, 1.4f);
    canvas.strokePolyline(uploads, upload, 1.4f);
}

} // namespace

OverlayFrame takeFrame(const OverlayState& state, std::uint64_t now)
{
    OverlayFrame frame;
    frame.downloadText = state.downloadText.str();
    frame.uploadText = state.uploadText.str();
    frame.statusText = state.statusText.str();
    frame.downloadSamples = state.samples.downloads();
    frame.uploadSamples = state.samples.uploads();
    frame.stale = isStale(state.lastUpdateTick, now);
    frame.colours = state.colours;
    frame.opacityPercent = state.opacityPercent;
    frame.rightToLeft = state.rightToLeft;
    return frame;
}

ColourF colourOf(std::uint32_t argb)
{
    const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    return ColourF { channel(16), channel(8), channel(0), channel(24) };
}

RateText splitRate(const std::u16string& text)
{
    const std::size_t blank = text.rfind(u' ');
    if (blank == std::u16string::npos) {
        return RateText { text, std::nullopt };
    }
    return RateText { text, blank + 1 };
}

void drawOverlay(OverlayCanvas& canvas, const OverlayFrame& frame)
{
    drawShadow(canvas);

    ColourF background = colourOf(frame.colours.background);
    background.a *= static_cast<float>(frame.opacityPercent) / 100.0f;
    if (const auto panel = canvas.solidBrush(background)) {
        canvas.fillRoundedRect(kPanel, kPanelRadius, *panel);
    }
    if (const auto border = canvas.solidBrush(withAlpha(kWhite, 0.10f))) {
        canvas.strokeRoundedRect(RectF { 6.5f, 6.5f, 217.5f, 65.5f }, kPanelRadius, *border, 1);
    }

    const auto text = canvas.solidBrush(colourOf(frame.colours.text));
    const auto dim = canvas.solidBrush(colourOf(frame.colours.dimText));
    const auto download = canvas.solidBrush(colourOf(frame.colours.download));
    const auto upload = canvas.solidBrush(colourOf(frame.colours.upload));
    if (!text || !dim || !download || !upload) {
        return;
    }

    if (!frame.statusText.empty()) {
        canvas.drawStatusText(frame.statusText, kStatusBox, *dim);
    } else {
        // Mirrored for right-to-left readers, who look for the download rate first on the right.
        const float downloadLeft = frame.rightToLeft ? 6 + kCellWidth : 6;
        const float uploadLeft = frame.rightToLeft ? 6 : 6 + kCellWidth;
        const std::u16string noReading = u"—";
        drawRateCell(canvas, frame.stale ? noReading : frame.downloadText, downloadLeft, *download, *text, *dim, true);
        drawRateCell(canvas, frame.stale ? noReading : frame.uploadText, uploadLeft, *upload, *text, *dim, false);
    }

    if (const auto divider = canvas.solidBrush(withAlpha(kWhite, 0.06f))) {
        canvas.drawLine(PointF { 18, 39 }, PointF { 206, 39 }, *divider, 1, false);
    }
    drawGraph(canvas, frame, *download, *upload);
}

} // namespace brenvik::native
