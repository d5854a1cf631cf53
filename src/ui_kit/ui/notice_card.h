#pragma once

#include "ui_kit/ui/icons.h"

#include <QColor>
#include <QFrame>

namespace brenvik {

// A box tinted with its colour: the icon, an optional title, the body and an
// optional action at the trailing end.
class NoticeCard : public QFrame {
    Q_OBJECT
public:
    NoticeCard(const QColor& color, Icon icon, const QString& title, const QString& body, QWidget* trailingAction = nullptr,
               QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// Paints a rounded box filled with `color` at `fill` opacity and bordered at
// `border` opacity; shared by the tinted boxes.
void paintTintedBox(QWidget* widget, const QColor& color, double fill, double border, qreal radius, qreal borderWidth = 1);

} // namespace brenvik
