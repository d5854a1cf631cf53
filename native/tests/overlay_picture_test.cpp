#include "overlay_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace brenvik::native {
namespace {

// One drawing call with the colour and opacity its brush had at that moment.
struct Drawn {
    std::string what;
    ColourF colour;
    float opacity = 1;
    RectF rect;
    float size = 0; // radius, or the width of a line
    std::vector<PointF> points;
    bool rounded = false;
    std::u16string text;
    std::optional<std::size_t> unitStart;
    ColourF unitColour;
    float maxWidth = 0;
    float maxHeight = 0;
};

class RecordingCanvas : public OverlayCanvas {
public:
    std::vector<Drawn> drawn;
    std::set<std::size_t> refusedBrushes; // creation calls, counted from 0, that fail

    std::optional<Brush> solidBrush(const ColourF& colour) override
    {
        const std::size_t call = m_created++;
        if (refusedBrushes.contains(call)) {
            return std::nullopt;
        }
        m_brushes.push_back({ colour, 1.0f });
        return m_brushes.size() - 1;
    }
    void setOpacity(Brush brush, float opacity) override { m_brushes.at(brush).opacity = opacity; }
    void fillRoundedRect(const RectF& rect, float radius, Brush brush) override
    {
        add("fillRoundedRect", brush).rect = rect;
        drawn.back().size = radius;
    }
    void strokeRoundedRect(const RectF& rect, float radius, Brush brush, float width) override
    {
        add("strokeRoundedRect", brush).rect = rect;
        drawn.back().size = width;
        EXPECT_EQ(radius, 12);
    }
    void fillCircle(PointF centre, float radius, Brush brush) override
    {
        add("fillCircle", brush).points = { centre };
        drawn.back().size = radius;
    }
    void drawLine(PointF from, PointF to, Brush brush, float width, bool rounded) override
    {
        add("line", brush).points = { from, to };
        drawn.back().size = width;
        drawn.back().rounded = rounded;
    }
    void fillPolygon(const std::vector<PointF>& points, Brush brush) override { add("fillPolygon", brush).points = points; }
    void strokePolyline(const std::vector<PointF>& points, Brush brush, float width) override
    {
        add("polyline", brush).points = points;
        drawn.back().size = width;
    }
    void drawStatusText(const std::u16string& text, const RectF& rect, Brush brush) override
    {
        add("status", brush).text = text;
        drawn.back().rect = rect;
    }
    void drawRateText(
        const RateText& text, PointF origin, float maxWidth, float maxHeight, Brush textBrush, Brush unitBrush) override
    {
        Drawn& d = add("rate", textBrush);
        d.text = text.text;
        d.unitStart = text.unitStart;
        d.unitColour = m_brushes.at(unitBrush).colour;
        d.points = { origin };
        d.maxWidth = maxWidth;
        d.maxHeight = maxHeight;
    }

    std::vector<Drawn> all(const std::string& what) const
    {
        std::vector<Drawn> found;
        std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(found), [&](const Drawn& d) { return d.what == what; });
        return found;
    }

private:
    struct BrushState {
        ColourF colour;
        float opacity;
    };
    Drawn& add(const std::string& what, Brush brush)
    {
        Drawn d;
        d.what = what;
        d.colour = m_brushes.at(brush).colour;
        d.opacity = m_brushes.at(brush).opacity;
        drawn.push_back(d);
        return drawn.back();
    }

    std::vector<BrushState> m_brushes;
    std::size_t m_created = 0;
};

const ColourF kDownload = colourOf(0xFF0EA5E9u);
const ColourF kUpload = colourOf(0xFF8B5CF6u);
const ColourF kText = colourOf(0xFFF1F5F9u);
const ColourF kDim = colourOf(0xFF94A3B8u);

OverlayFrame liveFrame()
{
    OverlayFrame frame;
    frame.downloadText = u"12.3 Mbps";
    frame.uploadText = u"1.4 Mbps";
    frame.stale = false;
    frame.rightToLeft = false;
    return frame;
}

RecordingCanvas draw(const OverlayFrame& frame)
{
    RecordingCanvas canvas;
    drawOverlay(canvas, frame);
    return canvas;
}

// The disc behind the arrow of the cell drawn with `accent`.
PointF discCentre(const RecordingCanvas& canvas, const ColourF& accent)
{
    for (const Drawn& d : canvas.all("fillCircle")) {
        if (d.colour == accent) {
            return d.points.at(0);
        }
    }
    ADD_FAILURE() << "no disc drawn";
    return {};
}

TEST(OverlayColour, ChannelsAreTheBytesOverTwoHundredFiftyFive)
{
    EXPECT_EQ(colourOf(0xFF0F172Au), (ColourF { 15 / 255.0f, 23 / 255.0f, 42 / 255.0f, 1.0f }));
    EXPECT_EQ(colourOf(0x80FF0000u), (ColourF { 1.0f, 0, 0, 128 / 255.0f }));
}

TEST(OverlayFrame, TakesTheRingOldestFirstAndJudgesStaleness)
{
    OverlayState state;
    for (int i = 1; i <= 65; ++i) {
        state.applyUpdate(u"1 Mbps", u"2 Mbps", u"", i, 0, true, 10'000);
    }
    state.applyStrings(nullptr, nullptr, nullptr, nullptr, nullptr, false);
    const OverlayFrame fresh = takeFrame(state, 13'500);
    EXPECT_FALSE(fresh.stale);
    ASSERT_EQ(fresh.downloadSamples.size(), 60u);
    EXPECT_EQ(fresh.downloadSamples.front(), 6);
    EXPECT_EQ(fresh.downloadSamples.back(), 65);
    EXPECT_EQ(fresh.uploadSamples.size(), 60u);
    EXPECT_EQ(fresh.downloadText, u"1 Mbps");
    EXPECT_EQ(fresh.opacityPercent, 92);
    EXPECT_FALSE(fresh.rightToLeft);
    EXPECT_TRUE(takeFrame(state, 13'600).stale);
    EXPECT_TRUE(takeFrame(OverlayState {}, 100).stale);
}

TEST(OverlayPicture, ShadowPanelAndBorderComeFirst)
{
    OverlayFrame frame = liveFrame();
    frame.opacityPercent = 30;
    const RecordingCanvas canvas = draw(frame);
    const std::vector<Drawn> fills = canvas.all("fillRoundedRect");
    ASSERT_EQ(fills.size(), 6u);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const Drawn& shadow = fills[static_cast<std::size_t>(i - 1)];
        const auto grow = static_cast<float>(i);
        EXPECT_EQ(shadow.rect, (RectF { 6 - grow, 7.5f - grow, 218 + grow, 67.5f + grow }));
        EXPECT_EQ(shadow.size, 12 + grow);
        EXPECT_EQ(shadow.colour, (ColourF { 0, 0, 0, 0.05f }));
        EXPECT_FLOAT_EQ(shadow.opacity, 0.16f / grow);
    }
    // Opacity 30 on 0xFF0F172A: the panel is 30 % opaque, nothing else changes.
    const Drawn& panel = fills[5];
    EXPECT_EQ(panel.rect, (RectF { 6, 6, 218, 66 }));
    EXPECT_FLOAT_EQ(panel.colour.a, 0.30f);
    EXPECT_EQ(panel.colour.b, 42 / 255.0f);
    const std::vector<Drawn> border = canvas.all("strokeRoundedRect");
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border[0].rect, (RectF { 6.5f, 6.5f, 217.5f, 65.5f }));
    EXPECT_EQ(border[0].colour, (ColourF { 1, 1, 1, 0.10f }));
    for (const Drawn& rate : canvas.all("rate")) {
        EXPECT_EQ(rate.colour.a, 1.0f);
        EXPECT_EQ(rate.opacity, 1.0f);
    }
}

TEST(OverlayPicture, LeftToRightTheDownloadCellIsOnTheLeft)
{
    const RecordingCanvas canvas = draw(liveFrame());
    EXPECT_EQ(discCentre(canvas, kDownload), (PointF { 94, 24 }));
    EXPECT_EQ(discCentre(canvas, kUpload), (PointF { 200, 24 }));
    const std::vector<Drawn> rates = canvas.all("rate");
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].text, u"12.3 Mbps");
    EXPECT_EQ(rates[0].points[0], (PointF { 12, 11 }));
    EXPECT_EQ(rates[1].text, u"1.4 Mbps");
    EXPECT_EQ(rates[1].points[0], (PointF { 118, 11 }));
    for (const Drawn& rate : rates) {
        EXPECT_EQ(rate.maxWidth, 69);
        EXPECT_EQ(rate.maxHeight, 26);
        EXPECT_EQ(rate.colour, kText);
        EXPECT_EQ(rate.unitColour, kDim);
    }
}

TEST(OverlayPicture, RightToLeftTheDownloadCellIsOnTheRight)
{
    OverlayFrame frame = liveFrame();
    frame.rightToLeft = true;
    const RecordingCanvas canvas = draw(frame);
    EXPECT_EQ(discCentre(canvas, kDownload), (PointF { 200, 24 }));
    EXPECT_EQ(discCentre(canvas, kUpload), (PointF { 94, 24 }));
    const std::vector<Drawn> rates = canvas.all("rate");
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].text, u"12.3 Mbps");
    EXPECT_EQ(rates[0].points[0], (PointF { 118, 11 }));
    EXPECT_EQ(rates[1].points[0], (PointF { 12, 11 }));
}

TEST(OverlayPicture, TheDownloadArrowPointsDownAndTheUploadArrowUp)
{
    const RecordingCanvas canvas = draw(liveFrame());
    std::vector<Drawn> arrows;
    for (const Drawn& line : canvas.all("line")) {
        if (line.rounded) {
            arrows.push_back(line);
        }
    }
    ASSERT_EQ(arrows.size(), 6u);
    const std::vector<std::vector<PointF>> expected = {
        { { 94, 19.5f }, { 94, 28.5f } }, // download shaft down to the tip
        { { 90.5f, 25 }, { 94, 28.5f } },
        { { 97.5f, 25 }, { 94, 28.5f } },
        { { 200, 28.5f }, { 200, 19.5f } }, // upload shaft up to the tip
        { { 196.5f, 23 }, { 200, 19.5f } },
        { { 203.5f, 23 }, { 200, 19.5f } },
    };
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(arrows[i].points, expected[i]);
        EXPECT_EQ(arrows[i].size, 1.8f);
        EXPECT_EQ(arrows[i].colour, i < 3 ? kDownload : kUpload);
        EXPECT_EQ(arrows[i].opacity, 1.0f);
    }
    for (const Drawn& disc : canvas.all("fillCircle")) {
        EXPECT_EQ(disc.size, 9);
        EXPECT_FLOAT_EQ(disc.opacity, 0.18f);
    }
}

TEST(OverlayPicture, StaleRatesShowADash)
{
    OverlayFrame frame = liveFrame();
    frame.stale = true;
    const std::vector<Drawn> rates = draw(frame).all("rate");
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].text, u"—");
    EXPECT_EQ(rates[1].text, u"—");
    EXPECT_FALSE(rates[0].unitStart);
}

TEST(OverlayPicture, AStatusLineReplacesBothCellsButNotTheGraph)
{
    OverlayFrame frame = liveFrame();
    frame.statusText = u"غير متصل";
    frame.downloadSamples = { 100, 200 };
    frame.uploadSamples = { 50, 60 };
    const RecordingCanvas canvas = draw(frame);
    const std::vector<Drawn> status = canvas.all("status");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].text, u"غير متصل");
    EXPECT_EQ(status[0].rect, (RectF { 6, 11, 218, 37 }));
    EXPECT_EQ(status[0].colour, kDim);
    EXPECT_TRUE(canvas.all("rate").empty());
    EXPECT_TRUE(canvas.all("fillCircle").empty());
    const std::vector<Drawn> lines = canvas.all("line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<PointF> { { 18, 39 }, { 206, 39 } })); // divider
    EXPECT_EQ(lines[0].colour, (ColourF { 1, 1, 1, 0.06f }));
    EXPECT_EQ(lines[1].points, (std::vector<PointF> { { 18, 59.5f }, { 206, 59.5f } })); // baseline
    EXPECT_EQ(lines[1].colour, (ColourF { 1, 1, 1, 0.07f }));
    EXPECT_EQ(canvas.all("polyline").size(), 2u);
}

TEST(OverlayPicture, RateTextsSplitTheUnitAfterTheLastBlank)
{
    struct Case {
        std::u16string text;
        std::optional<std::size_t> unitStart;
    };
    const Case cases[] = {
        { u"12.3 Mbps", 5 },
        { u"1 234 KB/s", 6 },
        { u"850", std::nullopt },
        { u"—", std::nullopt },
        { u"", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const RateText split = splitRate(c.text);
        EXPECT_EQ(split.text, c.text);
        EXPECT_EQ(split.unitStart, c.unitStart);
    }
}

TEST(OverlayGraph, OneSampleDrawsOnlyTheBaseline)
{
    OverlayFrame frame = liveFrame();
    frame.downloadSamples = { 5000 };
    frame.uploadSamples = { 300 };
    const RecordingCanvas canvas = draw(frame);
    EXPECT_TRUE(canvas.all("polyline").empty());
    EXPECT_TRUE(canvas.all("fillPolygon").empty());
    const std::vector<Drawn> lines = canvas.all("line");
    EXPECT_EQ(lines.back().points, (std::vector<PointF> { { 18, 59.5f }, { 206, 59.5f } }));
}

TEST(OverlayGraph, SixtySamplesSpanTheFullWidth)
{
    OverlayFrame frame = liveFrame();
    frame.downloadSamples.assign(60, 8192);
    frame.uploadSamples.assign(60, 0);
    const RecordingCanvas canvas = draw(frame);
    const std::vector<Drawn> series = canvas.all("polyline");
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].colour, kDownload);
    EXPECT_EQ(series[0].size, 1.4f);
    EXPECT_EQ(series[1].colour, kUpload);
    ASSERT_EQ(series[0].points.size(), 60u);
    EXPECT_FLOAT_EQ(series[0].points.front().x, 18);
    EXPECT_FLOAT_EQ(series[0].points.back().x, 206);
    EXPECT_FLOAT_EQ(series[0].points[30].x, 18 + 30 * 188.0f / 59);
    EXPECT_FLOAT_EQ(series[0].points[0].y, 51.5f); // half of the 16384 floor: halfway up 43..60
    EXPECT_FLOAT_EQ(series[1].points[0].y, 60);

    const std::vector<Drawn> area = canvas.all("fillPolygon");
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area[0].colour, kDownload);
    EXPECT_FLOAT_EQ(area[0].opacity, 0.22f);
    ASSERT_EQ(area[0].points.size(), 62u);
    EXPECT_EQ(area[0].points.front(), (PointF { 18, 60 }));
    EXPECT_EQ(area[0].points.back(), (PointF { 206, 60 }));
    EXPECT_EQ(series[0].opacity, 1.0f) << "the area's opacity is not left on the line";
}

TEST(OverlayGraph, TheNewestSampleSitsAtTheRightEdge)
{
    OverlayFrame frame = liveFrame();
    frame.downloadSamples = { 1000, 1000, 1000 };
    frame.uploadSamples = { 0, 0, 0 };
    const std::vector<Drawn> series = draw(frame).all("polyline");
    ASSERT_EQ(series.size(), 2u);
    const float step = 188.0f / 59;
    EXPECT_FLOAT_EQ(series[0].points[0].x, 206 - 2 * step);
    EXPECT_FLOAT_EQ(series[0].points[2].x, 206);
    // Below the floor: 1000 / 16384 of the 17-pixel height above the baseline.
    for (const PointF& p : series[0].points) {
        EXPECT_NEAR(p.y, 60 - 1000.0 / 16384 * 17, 1e-4);
    }
}

TEST(OverlayGraph, TheLargestSampleOfEitherSeriesReachesTheTop)
{
    OverlayFrame frame = liveFrame();
    frame.downloadSamples = { 0, 32768, 0, 0 };
    frame.uploadSamples = { 0, 0, 8192, 0 };
    const std::vector<Drawn> series = draw(frame).all("polyline");
    ASSERT_EQ(series.size(), 2u);
    EXPECT_FLOAT_EQ(series[0].points[1].y, 43);
    EXPECT_FLOAT_EQ(series[0].points[0].y, 60);
    EXPECT_FLOAT_EQ(series[1].points[2].y, 60 - 17 / 4.0f);

    frame.uploadSamples = { 0, 0, 65536, 0 };
    const std::vector<Drawn> rescaled = draw(frame).all("polyline");
    EXPECT_FLOAT_EQ(rescaled[1].points[2].y, 43);
    EXPECT_FLOAT_EQ(rescaled[0].points[1].y, 51.5f);
}

TEST(OverlayPicture, AMissingBrushLeavesOutOnlyWhatNeedsIt)
{
    // Brushes are made in this order: shadow, panel, border, text, dim, download, upload, divider, baseline.
    struct Case {
        std::size_t refused;
        std::size_t fills;
        std::size_t borders;
        bool cellsDrawn;
    };
    const Case cases[] = {
        { 0, 1, 1, true }, // no shadow
        { 1, 5, 1, true }, // no panel
        { 2, 6, 0, true }, // no border
        { 3, 6, 1, false }, // no text brush: nothing after the border
        { 4, 6, 1, false },
        { 5, 6, 1, false },
        { 6, 6, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        OverlayFrame frame = liveFrame();
        frame.downloadSamples = { 1, 2 };
        frame.uploadSamples = { 1, 2 };
        RecordingCanvas canvas;
        canvas.refusedBrushes = { c.refused };
        drawOverlay(canvas, frame);
        EXPECT_EQ(canvas.all("fillRoundedRect").size(), c.fills);
        EXPECT_EQ(canvas.all("strokeRoundedRect").size(), c.borders);
        EXPECT_EQ(canvas.all("rate").size(), c.cellsDrawn ? 2u : 0u);
        EXPECT_EQ(canvas.all("polyline").size(), c.cellsDrawn ? 2u : 0u);
    }

    OverlayFrame frame = liveFrame();
    frame.downloadSamples = { 1, 2 };
    frame.uploadSamples = { 1, 2 };
    RecordingCanvas noDivider;
    noDivider.refusedBrushes = { 7 };
    drawOverlay(noDivider, frame);
    const std::vector<Drawn> lines = noDivider.all("line");
    EXPECT_EQ(lines.back().points[0], (PointF { 18, 59.5f })) << "the baseline is still drawn";
    EXPECT_EQ(noDivider.all("polyline").size(), 2u);
}

} // namespace
} // namespace brenvik::native
