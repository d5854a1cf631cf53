#include "hwtest/ui/gpu_load_geometry.h"
#include "hwtest/ui/gpu_load_view.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace brenvik {
namespace {

TEST(GpuLoadGeometry, TheFirstShapesAtTheStart)
{
    const QSizeF size(800, 400);
    const GpuLoadFrame frame = gpuLoadFrame(size, 0, 0);
    ASSERT_EQ(frame.back.size(), 48u);
    ASSERT_EQ(frame.front.size(), 32u);
    const GpuLoadShape& circle = frame.back.front();
    EXPECT_NEAR(circle.centre.x(), 0.95 * 800, 1e-9);
    EXPECT_NEAR(circle.centre.y(), 0.5 * 400, 1e-9);
    EXPECT_NEAR(circle.radius, 0.15 * 400, 1e-9);
    EXPECT_EQ(circle.color.hsvHue(), 0);
    EXPECT_NEAR(circle.color.alphaF(), 0.6, 0.01);
    EXPECT_TRUE(circle.imageBlur);
    EXPECT_FALSE(frame.back[1].imageBlur);
    EXPECT_TRUE(frame.back[44].imageBlur);
    const GpuLoadShape& disc = frame.front.front();
    EXPECT_NEAR(disc.centre.x(), 0.5 * 800, 1e-9);
    EXPECT_NEAR(disc.centre.y(), 0.85 * 400, 1e-9);
    EXPECT_NEAR(disc.radius, 0.3 * 400, 1e-9);
    EXPECT_EQ(disc.color.hsvHue(), 90);
    EXPECT_NEAR(disc.color.alphaF(), 0.4, 0.01);
}

TEST(GpuLoadGeometry, RadiiStayInTheirRangesWhateverTheTime)
{
    const QSizeF wide(1200, 400);
    for (int step = 0; step <= 100; ++step) {
        const GpuLoadFrame frame = gpuLoadFrame(wide, step / 100.0, step / 100.0);
        for (const GpuLoadShape& circle : frame.back) {
            ASSERT_GE(circle.radius, 28 - 1e-9);
            ASSERT_LE(circle.radius, 92 + 1e-9);
        }
        for (const GpuLoadShape& disc : frame.front) {
            ASSERT_GE(disc.radius, 40 - 1e-9);
            ASSERT_LE(disc.radius, 120 + 1e-9);
        }
    }
}

TEST(GpuLoadGeometry, HuesTurnWithTheAnimation)
{
    const GpuLoadFrame quarter = gpuLoadFrame(QSizeF(400, 400), 0.25, 0.5);
    EXPECT_EQ(quarter.back[0].color.hsvHue(), 90) << "360 × t";
    EXPECT_EQ(quarter.back[2].color.hsvHue(), 105) << "plus 7.5 per circle";
    EXPECT_EQ(quarter.front[0].color.hsvHue(), 180) << "180 × t + 90";
}

QColor at(const QImage& image, QPointF point)
{
    return image.pixelColor(qRound(point.x()), qRound(point.y()));
}

TEST(GpuLoadViewFrame, ShowsTheFirstCircleAndDiscWhereTheGeometryPutsThem)
{
    if (!canDrawGpuLoad()) {
        GTEST_SKIP() << "no OpenGL on the " << QGuiApplication::platformName().toStdString() << " platform; this test runs under Xvfb";
    }
    GpuLoadView view;
    view.resize(800, 400);
    const QColor card(250, 250, 250);
    view.setCornerColor(card);
    const GpuLoadFrame start = gpuLoadFrame(QSizeF(800, 400), 0, 0);
    view.setFrame(GpuLoadFrame { { start.back.front() }, { start.front.front() } });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage frame = view.grabFramebuffer();
    ASSERT_EQ(frame.size(), QSize(800, 400));

    const QColor circle = at(frame, start.back.front().centre);
    EXPECT_GT(circle.red(), 110) << "red circle at (0.95 W, 0.5 H)";
    EXPECT_GT(circle.red(), 2 * circle.green());
    EXPECT_GT(circle.red(), 2 * circle.blue());

    const QColor disc = at(frame, start.front.front().centre);
    EXPECT_GT(disc.green(), 80) << "yellow-green disc at (0.5 W, 0.85 H)";
    EXPECT_GT(disc.green(), disc.red());
    EXPECT_GT(disc.red(), disc.blue());

    const QColor away = at(frame, QPointF(120, 60));
    EXPECT_NEAR(away.red(), kGpuLoadBackground.red(), 6) << "the dark fill where neither reaches";
    EXPECT_NEAR(away.green(), kGpuLoadBackground.green(), 6);
    EXPECT_NEAR(away.blue(), kGpuLoadBackground.blue(), 6);
    EXPECT_EQ(frame.pixelColor(0, 0), card) << "the rounded corner shows the card";

    // Every shape of the frame: the whole view is painted, nowhere left dark.
    view.setFrame(start);
    const QImage full = view.grabFramebuffer();
    int dark = 0;
    for (int y = 40; y < 360; y += 20) {
        for (int x = 40; x < 760; x += 20) {
            const QColor pixel = full.pixelColor(x, y);
            dark += pixel.red() + pixel.green() + pixel.blue() < 120 ? 1 : 0;
        }
    }
    EXPECT_LT(dark, 20) << "of " << (16 * 36) << " sampled pixels";
}

} // namespace
} // namespace brenvik
