#include "hwtest/display_test_modes.h"

#include <cmath>

namespace brenvik {

DisplayTestMode nextDisplayTestMode(DisplayTestMode mode)
{
    return kDisplayTestModes[(static_cast<std::size_t>(mode) + 1) % kDisplayTestModes.size()];
}

QColor displayTestModeColor(DisplayTestMode mode)
{
    switch (mode) {
    case DisplayTestMode::red:
        return QColor(0xFF, 0x00, 0x00);
    case DisplayTestMode::green:
        return QColor(0x00, 0xFF, 0x00);
    case DisplayTestMode::blue:
        return QColor(0x00, 0x00, 0xFF);
    case DisplayTestMode::white:
        return QColor(0xFF, 0xFF, 0xFF);
    case DisplayTestMode::cyan:
        return QColor(0x00, 0xFF, 0xFF);
    case DisplayTestMode::magenta:
        return QColor(0xFF, 0x00, 0xFF);
    case DisplayTestMode::yellow:
        return QColor(0xFF, 0xFF, 0x00);
    case DisplayTestMode::gray50:
        return QColor(128, 128, 128);
    case DisplayTestMode::black:
    case DisplayTestMode::gradient:
    case DisplayTestMode::grid:
    case DisplayTestMode::ghosting:
        break;
    }
    return QColor(0x00, 0x00, 0x00);
}

QString displayTestModeText(DisplayTestMode mode, const AppLocalizations& l)
{
    switch (mode) {
    case DisplayTestMode::red:
        return l.displayCaptionRed();
    case DisplayTestMode::green:
        return l.displayCaptionGreen();
    case DisplayTestMode::blue:
        return l.displayCaptionBlue();
    case DisplayTestMode::white:
        return l.displayCaptionWhite();
    case DisplayTestMode::black:
        return l.displayCaptionBlack();
    case DisplayTestMode::cyan:
        return l.displayCaptionCyan();
    case DisplayTestMode::magenta:
        return l.displayCaptionMagenta();
    case DisplayTestMode::yellow:
        return l.displayCaptionYellow();
    case DisplayTestMode::gray50:
        return l.displayCaptionGray50();
    case DisplayTestMode::gradient:
        return l.displayCaptionGradient();
    case DisplayTestMode::grid:
        return l.displayCaptionGrid();
    case DisplayTestMode::ghosting:
        return l.displayCaptionGhosting();
    }
    return {};
}

double relativeLuminance(const QColor& color)
{
    const auto linear
        = [](double channel) { return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

bool isDarkDisplayTestPage(DisplayTestMode mode)
{
    return mode == DisplayTestMode::black || relativeLuminance(displayTestModeColor(mode)) < 0.4;
}

double ghostingSquareLeft(double v, double width)
{
    const double travel = v * ((1 - std::abs(2 * v - 1)) * 1.5 + 0.5);
    const double fraction = travel - std::floor(travel);
    return fraction * (width - kGhostingSquareSize);
}

} // namespace brenvik
