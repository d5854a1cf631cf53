#include "base/app_theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace brenvik {
namespace {

// The contrast ratio of two colours as WCAG 2 defines it, from 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&channel](const QColor& c) {
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

TEST(AppTheme, ContrastOfOneColourPair)
{
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrast(QColor(0xF5, 0x9E, 0x0B), Qt::white), 2.15, 0.01);
}

// Text colours the program derives or chooses itself, against what they stand
// on, reach 4.5:1 in both themes. (The judged health colours are fixed and
// stay the same in both themes, whatever their contrast.)
TEST(AppTheme, TextColoursTheProgramChoosesAreReadable)
{
    for (const AppTheme* theme : {&lightAppTheme(), &darkAppTheme()}) {
        SCOPED_TRACE(theme->isDark() ? "dark" : "light");
        const ColorScheme& s = theme->scheme;
        const struct {
            const char* what;
            QColor text;
            QColor ground;
        } pairs[] = {
            {"primary on a card", s.primary, theme->surface},
            {"primary on the page", s.primary, theme->background},
            {"filled button label", s.onPrimary, s.primary},
            {"error on a card", s.error, theme->surface},
            {"tooltip", s.inverseOnSurface, s.inverseSurface},
            {"selected segment", s.onSecondaryContainer, s.secondaryContainer},
            {"warning note on a card", theme->warningText(), theme->surface},
            {"warning note on the page", theme->warningText(), theme->background},
        };
        for (const auto& pair : pairs) {
            EXPECT_GE(contrast(pair.text, pair.ground), 4.5) << pair.what;
        }
    }
}

} // namespace
} // namespace brenvik
