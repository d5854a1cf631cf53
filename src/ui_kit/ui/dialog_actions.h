#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace brenvik {

// The two closing actions of a confirmation dialog: closes the dialog that
// holds `context` and hands `confirmed` to the code that opened it.
void confirmDialogPop(QWidget* context, bool confirmed);

// What a confirmation dialog was closed with: true or false from its buttons,
// none when it was dismissed another way (Escape, the window's close button).
std::optional<bool> confirmDialogResult(const QDialog& dialog);

// Ends a screen's busy state once its action is over: when the screen still
// exists, its flag goes back to false and `refresh` redraws it.
void clearBusyFlag(const QPointer<QWidget>& screen, bool& busy, const std::function<void()>& refresh);

} // namespace brenvik
