#include "ui_kit/ui/line_chart.h"

#include "base/app_theme.h"

#include <QImage>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

const QColor kRed(220, 38, 38);

// A chart 400 × 200 with labels on both axes, without animation.
class LineChartTest : public ::testing::Test {
protected:
    LineChartTest()
    {
        chart.resize(400, 200);
        chart.setAnimationDuration(0ms);
        chart.setXAxis(ChartAxis { { 10.0, {}, {}, false }, 24, {} });
        chart.setYAxis(ChartAxis { { 25.0, {}, {}, true }, 34, {} });
    }

    QImage picture()
    {
        QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The topmost row of column x whose pixel is mostly `color`; -1 when none.
    static int topOf(const QImage& image, int x, const QColor& color)
    {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40
                && std::abs(pixel.blue() - color.blue()) < 40) {
                return y;
            }
        }
        return -1;
    }

    LineChart chart;
};

TEST_F(LineChartTest, TimeRunsLeftToRightInBothDirections)
{
    chart.setSeries({ ChartSeries { kRed, { QPointF(0, 0), QPointF(40, 100) }, 0 } });
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        chart.setLayoutDirection(direction);
        const QImage image = picture();
        const QPointF early = chart.mapToWidget(QPointF(8, 20));
        const QPointF late = chart.mapToWidget(QPointF(32, 80));
        EXPECT_LT(early.x(), late.x());
        EXPECT_GT(early.y(), late.y());
        EXPECT_NEAR(topOf(image, qRound(early.x()), kRed), early.y(), 3) << "the line passes where the values map";
        EXPECT_NEAR(topOf(image, qRound(late.x()), kRed), late.y(), 3);
    }
    EXPECT_EQ(chart.xScale().labels, (std::vector<double> { 0, 10, 20, 30, 40 }));
    EXPECT_EQ(chart.yScale().labels, (std::vector<double> { 0, 25, 50, 75, 100 }));
    EXPECT_EQ(chart.plotArea().left(), 34);
    EXPECT_EQ(chart.plotArea().bottom(), 200 - 24);
}

TEST_F(LineChartTest, AGapBreaksTheLineAndTheAreaUnderIt)
{
    chart.setYAxis(ChartAxis { { 25.0, 0.0, 100.0, true }, 34, {} });
    chart.setSeries({ ChartSeries { kRed,
        { QPointF(0, 50), QPointF(10, 50), std::nullopt, QPointF(30, 50), QPointF(40, 50) }, 0.08 } });
    const QImage image = picture();
    const int inFirst = qRound(chart.mapToWidget(QPointF(5, 50)).x());
    const int inGap = qRound(chart.mapToWidget(QPointF(20, 50)).x());
    const int lineY = qRound(chart.mapToWidget(QPointF(5, 50)).y());
    EXPECT_NEAR(topOf(image, inFirst, kRed), lineY, 2);
    EXPECT_EQ(topOf(image, inGap, kRed), -1) << "no line over the gap";

    // Under the line the area is the series' colour at 8 % over the background.
    const QColor under = image.pixelColor(inFirst, lineY + 30);
    const QColor expected = QColor(qRound(255 * 0.92 + 220 * 0.08), qRound(255 * 0.92 + 38 * 0.08), qRound(255 * 0.92 + 38 * 0.08));
    EXPECT_NEAR(under.red(), expected.red(), 3);
    EXPECT_NEAR(under.green(), expected.green(), 3);
    EXPECT_NEAR(under.blue(), expected.blue(), 3);
    const QColor inTheGap = image.pixelColor(inGap, lineY + 30);
    EXPECT_GT(inTheGap.green(), 250) << "nothing filled under the gap";
}

TEST_F(LineChartTest, SeveralSeriesShareTheScales)
{
    const QColor blue(37, 99, 235);
    chart.setSeries({ ChartSeries { blue, { QPointF(0, 10), QPointF(20, 95) }, 0 },
        ChartSeries { kRed, { QPointF(0, 60), QPointF(20, 120) }, 0 } });
    EXPECT_EQ(chart.yScale().max, 125);
    const QImage image = picture();
    const QPointF blueMiddle = chart.mapToWidget(QPointF(10, 52.5));
    const QPointF redMiddle = chart.mapToWidget(QPointF(10, 90));
    EXPECT_NEAR(topOf(image, qRound(blueMiddle.x()), blue), blueMiddle.y(), 3);
    EXPECT_NEAR(topOf(image, qRound(redMiddle.x()), kRed), redMiddle.y(), 3);
}

TEST_F(LineChartTest, WithoutAnyPointItShowsItsText)
{
    chart.setEmptyText(QStringLiteral("No readings"));
    chart.setSeries({ ChartSeries { kRed, { std::nullopt, std::nullopt }, 0.08 } });
    EXPECT_FALSE(chart.hasPoints());
    const QImage image = picture();
    EXPECT_EQ(topOf(image, 200, kRed), -1);
    bool anyText = false;
    for (int x = 0; x < image.width() && !anyText; ++x) {
        anyText = image.pixelColor(x, 100) != QColor(Qt::white);
    }
    EXPECT_TRUE(anyText) << "the text is drawn across the middle";
}

TEST_F(LineChartTest, ANewSetOfSeriesMovesIntoPlace)
{
    chart.setAnimationDuration(150ms);
    chart.setSeries({ ChartSeries { kRed, { QPointF(0, 0), QPointF(5, 50), QPointF(10, 100) }, 0 } });
    chart.setSeries({ ChartSeries { kRed, { QPointF(0, 0), QPointF(5, 100), QPointF(10, 100) }, 0 } });
    // The set series are the animation's end at once; the drawing starts where the line was.
    const QPointF was = chart.mapToWidget(QPointF(5, 50));
    EXPECT_NEAR(topOf(picture(), qRound(was.x()), kRed), was.y(), 3);
}

} // namespace
} // namespace brenvik
