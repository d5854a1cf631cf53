#pragma once

#include "scan/detail_tile.h"
#include "ui_kit/ui/icons.h"

#include <QList>
#include <QWidget>

#include <vector>

namespace brenvik {

class ValueTile;

Icon iconFor(DetailIcon icon);

// The tile as a screen part.
ValueTile* makeValueTile(const DetailTile& tile, bool fillWidth = false, QWidget* parent = nullptr);
QList<QWidget*> makeValueTiles(const std::vector<DetailTile>& tiles, bool fillWidth = false);

} // namespace brenvik
