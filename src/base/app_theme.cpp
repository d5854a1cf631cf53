#include "base/app_theme.h"

namespace brenvik {

namespace {

// Material 3 tonal-spot roles of the seed #0E7490, as the Material colour
// utilities generate them (light and dark).
ColorScheme schemeFor(ThemeMode brightness)
{
    if (brightness == ThemeMode::dark) {
        return ColorScheme {
            .primary = QColor(0x89, 0xD0, 0xED),
            .onPrimary = QColor(0x00, 0x35, 0x44),
            .primaryContainer = QColor(0x00, 0x4D, 0x62),
            .onPrimaryContainer = QColor(0xB9, 0xEA, 0xFF),
            .secondaryContainer = QColor(0x35, 0x4A, 0x53),
            .onSecondaryContainer = QColor(0xCF, 0xE6, 0xF1),
            .error = QColor(0xFF, 0xB4, 0xAB),
            .outline = QColor(0x8A, 0x92, 0x96),
            .outlineVariant = QColor(0x40, 0x48, 0x4C),
            .surfaceContainerHighest = QColor(0x30, 0x36, 0x38),
            .onSurfaceVariant = QColor(0xC0, 0xC8, 0xCC),
            .inverseSurface = QColor(0xDE, 0xE3, 0xE6),
            .inverseOnSurface = QColor(0x2C, 0x31, 0x34),
        };
    }
    return ColorScheme {
        .primary = QColor(0x0B, 0x67, 0x80),
        .onPrimary = QColor(0xFF, 0xFF, 0xFF),
        .primaryContainer = QColor(0xB9, 0xEA, 0xFF),
        .onPrimaryContainer = QColor(0x00, 0x4D, 0x62),
        .secondaryContainer = QColor(0xCF, 0xE6, 0xF1),
        .onSecondaryContainer = QColor(0x35, 0x4A, 0x53),
        .error = QColor(0xBA, 0x1A, 0x1A),
        .outline = QColor(0x70, 0x78, 0x7C),
        .outlineVariant = QColor(0xC0, 0xC8, 0xCC),
        .surfaceContainerHighest = QColor(0xDE, 0xE3, 0xE6),
        .onSurfaceVariant = QColor(0x40, 0x48, 0x4C),
        .inverseSurface = QColor(0x2C, 0x31, 0x34),
        .inverseOnSurface = QColor(0xED, 0xF1, 0xF4),
    };
}

ThemeMode& currentModeCell()
{
    static ThemeMode mode = ThemeMode::light;
    return mode;
}

} // namespace

QColor AppTheme::warningText() const
{
    return isDark() ? health::warning : QColor(0xB4, 0x53, 0x09);
}

QColor AppTheme::divider() const
{
    return withOpacity(secondaryText, 0.2);
}

AppTheme buildAppTheme(const QColor& background, ThemeMode brightness, const QColor& text, const QColor& secondaryText,
                       const QColor& surface)
{
    return AppTheme {brightness, background, text, secondaryText, surface, schemeFor(brightness)};
}

const AppTheme& lightAppTheme()
{
    static const AppTheme theme = buildAppTheme(QColor(0xF8, 0xFA, 0xFC), ThemeMode::light, QColor(0x0F, 0x17, 0x2A),
                                                QColor(0x47, 0x55, 0x69), QColor(0xFF, 0xFF, 0xFF));
    return theme;
}

const AppTheme& darkAppTheme()
{
    static const AppTheme theme = buildAppTheme(QColor(0x0F, 0x17, 0x2A), ThemeMode::dark, QColor(0xF1, 0xF5, 0xF9),
                                                QColor(0x94, 0xA3, 0xB8), QColor(0x1E, 0x29, 0x3B));
    return theme;
}

const AppTheme& appThemeFor(ThemeMode mode)
{
    return mode == ThemeMode::dark ? darkAppTheme() : lightAppTheme();
}

const AppTheme& currentAppTheme()
{
    return appThemeFor(currentModeCell());
}

void setCurrentAppTheme(ThemeMode mode)
{
    currentModeCell() = mode;
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace brenvik
