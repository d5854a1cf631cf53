#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// How many columns a card grid of `childCount` tiles uses at `width`: as many
// tiles of at least `minTileWidth` as fit with `spacing` between them, at least
// one and never more than there are tiles.
int cardGridColumns(int width, int childCount, int minTileWidth = 200, int spacing = 12);

// How many tiles stand in each row of a grid of `childCount` tiles with at
// most `columns` a row: rows as even as the row count allows, so that no row
// is left with one tile where that can be helped (6 tiles at 5 columns stand
// 3 and 3; 7 at 3 stand 3, 2 and 2). Every row keeps the cell width of the
// longest, so fewer columns than `columns` may be used.
std::vector<int> cardGridRows(int childCount, int columns);

// A value that begins with an ASCII digit and holds no Arabic-script character
// (U+0590 to U+08FF) keeps its left-to-right order inside an Arabic screen, so
// "16 GB" and "95%" read as written.
bool isLeftToRightValue(const QString& value);

// A text with a left-to-right letter and no right-to-left one, such as
// "Dell Inc." or "N34ET59W (1.59 )": on an Arabic screen its punctuation at
// either end belongs to it, not to the screen.
bool isLeftToRightOnlyText(const QString& text);

// `text` with every run of Latin letters and ASCII figures between
// left-to-right marks, for a right-to-left screen: "16.0 GB", "94%", "44°",
// "Dell Inc.", "2018/05/14" and "C:" keep their own order among Arabic words,
// and a sign at a run's end stays beside its figure. A run holds letters,
// figures, blanks and the signs . , : % ° × / + - ( ) @ # _ ~ and ends on a
// letter, a figure, "%", "°" or a closing bracket that has its opening one; a
// "." after a letter belongs to it when more text follows ("Inc. —"), and a
// lone drive letter keeps its colon. Anything else, such as a right-to-left
// mark, ends a run: "4" U+200F " / 8" stays two figures in Arabic order.
// Two runs parted by signs and no letter get a right-to-left mark before
// the signs, so "build 19045 — 64-bit" keeps that order too.
QString fenceLeftToRightRuns(const QString& text);

// `value` with no-break spaces where a line must not break: between a figure
// and a short unit after it ("26118 h", "16.0 GB", "892 يوم") and inside a
// short bracketed group ("(~1088 days)"), so a value that wraps in a narrow
// tile does not split them.
QString keepUnitsTogether(const QString& value);

// The whole percentage a progress fraction shows; the tiny addend keeps
// 0.29 × 100 from landing just under 29.
int progressPercent(double fraction);

// Green once complete, else blue.
QColor progressColor(std::optional<double> fraction);

} // namespace brenvik
