#pragma once

#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace brenvik {

// A word-wrapping label whose text is drawn in `color`.
ScreenLabel* makeColouredLabel(const QString& text, const QColor& color, TextStyle style = TextStyle::body);

// One line of a card: the glyph in `color`, then `label` taking the room
// that is left, then `trailing` at the end.
QWidget* makeIconRow(Icon icon, int iconSize, const IconColor& color, QWidget* label, QWidget* trailing);

} // namespace brenvik
