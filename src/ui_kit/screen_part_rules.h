#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace brenvik {

// How many columns a card grid of `childCount` tiles uses at `width`: as many
// tiles of at least `minTileWidth` as fit with `spacing` between them, at least
// one and never more than there are tiles.
int cardGridColumns(int width, int childCount, int minTileWidth = 200, int spacing = 12);

// A value that begins with an ASCII digit and holds no Arabic-script character
// (U+0590 to U+08FF) keeps its left-to-right order inside an Arabic screen, so
// "16 GB" and "95%" read as written.
bool isLeftToRightValue(const QString& value);

// A text with a left-to-right letter and no right-to-left one, such as
// "Dell Inc." or "N34ET59W (1.59 )": on an Arabic screen its punctuation at
// either end belongs to it, not to the screen.
bool isLeftToRightOnlyText(const QString& text);

// The whole percentage a progress fraction shows; the tiny addend keeps
// 0.29 × 100 from landing just under 29.
int progressPercent(double fraction);

// Green once complete, else blue.
QColor progressColor(std::optional<double> fraction);

} // namespace brenvik
