#pragma once

#include "base/app_theme.h"

#include <QPalette>
#include <QString>
#include <QStringList>

namespace brenvik {

// The screens' font families: Tajawal, then the icon font, which draws the
// flag that stands for the 🚩 of a text.
QStringList appFontFamilies();

QPalette paletteFor(const AppTheme& theme);
QString styleSheetFor(const AppTheme& theme);

// Makes `mode` the theme every screen is drawn in: the shared theme colours,
// the Fusion style with the theme's palette, its style sheet and the font.
void applyAppTheme(ThemeMode mode);

} // namespace brenvik
