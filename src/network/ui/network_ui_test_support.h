#pragma once

#include <QStringList>
#include <QWidget>

namespace brenvik::testing {

// The texts of the labels shown in the widget.
QStringList textsOf(const QWidget& widget);
// "Label: value" for every tile shown in the widget.
QStringList tilesOf(const QWidget& widget);

} // namespace brenvik::testing
