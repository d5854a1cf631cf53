#include "hwtest/display_test_modes.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(DisplayTestModes, TwelveStepsComeBackToRed)
{
    DisplayTestMode mode = DisplayTestMode::red;
    for (std::size_t step = 0; step < kDisplayTestModes.size(); ++step) {
        EXPECT_EQ(mode, kDisplayTestModes[step]);
        mode = nextDisplayTestMode(mode);
    }
    EXPECT_EQ(mode, DisplayTestMode::red);
}

TEST(DisplayTestModes, CaptionIsBlackOnWhiteOverTheDarkPages)
{
    using enum DisplayTestMode;
    const struct {
        DisplayTestMode mode;
        bool dark;
    } cases[] = {
        { red, true },
        { green, false },
        { blue, true },
        { white, false },
        { black, true },
        { cyan, false },
        { magenta, true },
        { yellow, false },
        { gray50, true },
        { gradient, true },
        { grid, true },
        { ghosting, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDarkDisplayTestPage(c.mode), c.dark) << static_cast<int>(c.mode);
    }
}

TEST(DisplayTestModes, RelativeLuminanceOfKnownColours)
{
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::black), 0.0);
    EXPECT_NEAR(relativeLuminance(Qt::white), 1.0, 1e-6);
    EXPECT_NEAR(relativeLuminance(QColor(255, 0, 0)), 0.2126, 1e-6);
    // sRGB 128 is 21.6 % linear light.
    EXPECT_NEAR(relativeLuminance(QColor(128, 128, 128)), 0.2159, 1e-3);
}

TEST(DisplayTestModes, GhostingSquareSweepsFasterMidRun)
{
    const double width = 1400;
    const double travel = width - 120;
    const struct {
        double v;
        double left;
    } cases[] = { { 0, 0 }, { 0.25, 0.3125 * travel }, { 0.5, 0 }, { 0.75, 0.9375 * travel } };
    for (const auto& c : cases) {
        EXPECT_NEAR(ghostingSquareLeft(c.v, width), c.left, 1e-9) << c.v;
    }
}

} // namespace
} // namespace brenvik
