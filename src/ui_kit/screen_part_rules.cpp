#include "ui_kit/screen_part_rules.h"

#include "base/app_theme.h"

#include <algorithm>
#include <cmath>

namespace brenvik {

int cardGridColumns(int width, int childCount, int minTileWidth, int spacing)
{
    if (childCount < 1) {
        return 0;
    }
    const int fitting = (width + spacing) / (minTileWidth + spacing);
    return std::clamp(fitting, 1, childCount);
}

bool isLeftToRightValue(const QString& value)
{
    if (value.isEmpty() || value.front() < QLatin1Char('0') || value.front() > QLatin1Char('9')) {
        return false;
    }
    return std::none_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 0x0590 && c.unicode() <= 0x08FF; });
}

bool isLeftToRightOnlyText(const QString& text)
{
    bool leftToRight = false;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
            leftToRight = true;
            break;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return false;
        default:
            break;
        }
    }
    return leftToRight;
}

int progressPercent(double fraction)
{
    return static_cast<int>(std::floor(fraction * 100 + 0.000000001));
}

QColor progressColor(std::optional<double> fraction)
{
    return fraction && *fraction >= 1 ? health::good : health::info;
}

} // namespace brenvik
