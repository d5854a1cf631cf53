#include "network/ui/network_ui_test_support.h"

#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

namespace brenvik::testing {

QStringList textsOf(const QWidget& widget)
{
    QStringList texts;
    for (const ScreenLabel* label : widget.findChildren<ScreenLabel*>()) {
        if (label->isVisibleTo(&widget)) {
            texts << label->screenText();
        }
    }
    return texts;
}

QStringList tilesOf(const QWidget& widget)
{
    QStringList tiles;
    for (const ValueTile* tile : widget.findChildren<ValueTile*>()) {
        if (tile->isVisibleTo(&widget)) {
            tiles << tile->accessibleName();
        }
    }
    return tiles;
}

} // namespace brenvik::testing
