#pragma once

#include "base/app_localizations.h"

#include <QColor>
#include <QString>

#include <array>

namespace brenvik {

// The pages of the display test, shown in this order from red.
enum class DisplayTestMode { red, green, blue, white, black, cyan, magenta, yellow, gray50, gradient, grid, ghosting };

inline constexpr std::array<DisplayTestMode, 12> kDisplayTestModes
    = { DisplayTestMode::red, DisplayTestMode::green, DisplayTestMode::blue, DisplayTestMode::white, DisplayTestMode::black,
          DisplayTestMode::cyan, DisplayTestMode::magenta, DisplayTestMode::yellow, DisplayTestMode::gray50,
          DisplayTestMode::gradient, DisplayTestMode::grid, DisplayTestMode::ghosting };

// The page after `mode`; ghosting is followed by red.
DisplayTestMode nextDisplayTestMode(DisplayTestMode mode);

// The solid colour of a page; black under the three drawn patterns.
QColor displayTestModeColor(DisplayTestMode mode);
QString displayTestModeText(DisplayTestMode mode, const AppLocalizations& l);

// The relative luminance of an sRGB colour, 0 for black to 1 for white.
double relativeLuminance(const QColor& color);

// Black, or a page colour whose relative luminance is below 0.4: the caption
// goes on a white box there, on a black box elsewhere.
bool isDarkDisplayTestPage(DisplayTestMode mode);

// Where the ghosting square's left edge is at animation value v (0..1) in an
// area `width` wide: it sweeps across faster in the middle of each run.
double ghostingSquareLeft(double v, double width);

inline constexpr double kGhostingSquareSize = 120;

} // namespace brenvik
