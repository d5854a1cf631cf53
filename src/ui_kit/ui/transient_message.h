#pragma once

#include <QString>
#include <QWidget>

namespace brenvik {

// A short message at the bottom of the window of `context` that goes away by
// itself (the passing confirmations of the pages).
void showTransientMessage(QWidget* context, const QString& text, int milliseconds = 4000);

} // namespace brenvik
