#include "ui_kit/ui/toggle_switch.h"

#include "base/app_theme.h"

#include <QPainter>

namespace brenvik {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = currentAppTheme();
    const bool on = isChecked();
    const double opacity = isEnabled() ? 1.0 : 0.38;
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(on ? QPen(Qt::NoPen) : QPen(withOpacity(theme.scheme.outline, opacity), 2));
    painter.setBrush(on ? withOpacity(theme.scheme.primary, opacity) : withOpacity(theme.scheme.surfaceContainerHighest, opacity));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const bool thumbAtEnd = on != rtl;
    const qreal diameter = on ? 24 : 16;
    const qreal centreX = thumbAtEnd ? width() - height() / 2.0 : height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? withOpacity(theme.scheme.onPrimary, opacity) : withOpacity(theme.scheme.outline, opacity));
    painter.drawEllipse(QPointF(centreX, height() / 2.0), diameter / 2, diameter / 2);
}

} // namespace brenvik
