#pragma once

#include "base/theme_mode.h"

#include <QColor>

namespace brenvik {

// The brand colour: the seed of the colour scheme and the colour of the
// selected navigation entry.
inline const QColor kBrandColor {0x0E, 0x74, 0x90};

// Colours that carry a judgement; the same in both themes.
namespace health {
inline const QColor good {0x16, 0xA3, 0x4A};
inline const QColor lime {0x65, 0xA3, 0x0D};
inline const QColor warning {0xF5, 0x9E, 0x0B};
inline const QColor orange {0xEA, 0x58, 0x0C};
inline const QColor critical {0xDC, 0x26, 0x26};
inline const QColor unknown {0x64, 0x74, 0x8B};
inline const QColor info {0x25, 0x63, 0xEB};
// Hardware changed, a part replaced.
inline const QColor changed {0x7C, 0x3A, 0xED};
} // namespace health

// The Material 3 colour roles the screens use, generated from the brand seed
// for one brightness.
struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor error;
    QColor outline;
    QColor outlineVariant;
    QColor surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor inverseSurface;
    QColor inverseOnSurface;

    bool operator==(const ColorScheme&) const = default;
};

// One of the two themes. Only the five base colours differ between them; the
// font and the seed are shared.
struct AppTheme {
    ThemeMode brightness = ThemeMode::light;
    QColor background;
    QColor text;
    QColor secondaryText;
    QColor surface;
    ColorScheme scheme;

    bool isDark() const { return brightness == ThemeMode::dark; }
    // The secondary text colour at 20 % opacity.
    QColor divider() const;
    // Amber for a warning the program words itself: the judged amber
    // (health::warning) is too pale for text on the light theme's surfaces.
    QColor warningText() const;

    bool operator==(const AppTheme&) const = default;
};

inline constexpr const char* kAppFontFamily = "Tajawal";

AppTheme buildAppTheme(const QColor& background, ThemeMode brightness, const QColor& text, const QColor& secondaryText,
                       const QColor& surface);

const AppTheme& lightAppTheme();
const AppTheme& darkAppTheme();
const AppTheme& appThemeFor(ThemeMode mode);

// The theme the screens are drawn in; the root application switches it with
// the theme mode. Light until then.
const AppTheme& currentAppTheme();
void setCurrentAppTheme(ThemeMode mode);

// `color` with the given opacity (0 to 1).
QColor withOpacity(QColor color, double opacity);

} // namespace brenvik
