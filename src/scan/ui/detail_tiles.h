#pragma once

#include "scan/detail_icon.h"
#include "ui_kit/ui/icons.h"

#include <QList>
#include <QWidget>

#include <vector>

namespace brenvik {

class ValueTile;

Icon iconFor(DetailIcon icon);

// The tile as a screen part that fills its cell of a grid or the page's width.
ValueTile* makeValueTile(const IconTile& tile);
QList<QWidget*> makeValueTiles(const std::vector<IconTile>& tiles);

} // namespace brenvik
