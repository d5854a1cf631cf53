#pragma once

#include <QColor>
#include <QString>

#include <exception>
#include <functional>

class QDialog;
class QFrame;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace brenvik {

// The colours the uninstaller's screens give their verdicts, notes and badges.
namespace uninstaller {
inline const QColor amber { 0xF5, 0x9E, 0x0B };
inline const QColor cyan { 0x0E, 0x74, 0x90 };
inline const QColor slate { 0x64, 0x74, 0x8B };
inline const QColor green { 0x16, 0xA3, 0x4A };
inline const QColor red { 0xDC, 0x26, 0x26 };
} // namespace uninstaller

// A thin line in the theme's divider colour across `parent`.
QFrame* makeDivider(QWidget* parent);

// Makes `dialog` a modal dialog of the uninstaller titled `windowTitle` and
// gives the column its content goes into.
QVBoxLayout* dialogColumn(QDialog* dialog, const QString& windowTitle);

// A filled button in `colour` rather than the theme's own fill.
void fillWithColour(QPushButton* button, const QColor& colour);

// Replaces what `column` holds with the classified failure's banner (with
// Retry when `retry` is given) above a stretch. The banner being replaced
// may be the one whose Retry was pressed, so it is deleted later.
void showFailureBanner(QVBoxLayout* column, std::exception_ptr error, std::function<void()> retry = {});

} // namespace brenvik
