#include "ui_kit/ui/notice_card.h"

#include "base/app_theme.h"
#include "ui_kit/ui/screen_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brenvik {

void paintTintedBox(QWidget* widget, const QColor& color, double fill, double border, qreal radius, qreal borderWidth)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(color, border), borderWidth));
    painter.setBrush(withOpacity(color, fill));
    const qreal inset = borderWidth / 2;
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
}

NoticeCard::NoticeCard(const QColor& color, Icon icon, const QString& title, const QString& body, QWidget* trailingAction,
                       QWidget* parent)
    : QFrame(parent), m_color(color)
{
    // The margin of 12 below the box belongs to the box.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    auto* box = new QWidget(this);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto* iconView = new IconView(icon, 22, box);
    iconView->setColor(color);
    row->addWidget(iconView, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    if (!title.isEmpty()) {
        column->addWidget(makeLabel(title, TextStyle::heading, box));
        column->addSpacing(4);
    }
    column->addWidget(makeLabel(body, TextStyle::body, box));
    if (trailingAction != nullptr) {
        column->addSpacing(8);
        trailingAction->setParent(box);
        column->addWidget(trailingAction, 0, Qt::AlignTrailing);
    }
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void NoticeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(m_color, 0.35), 1));
    painter.setBrush(withOpacity(m_color, 0.08));
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 12 - 1), 10, 10);
}

} // namespace brenvik
