#include "scan/ui/detail_parts.h"

#include "base/app_router.h"
#include "base/app_theme.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace brenvik {

WrapLayout::WrapLayout(int spacing, QWidget* parent) : ArrangedLayout(parent), m_spacing(spacing)
{
}

QSize WrapLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items()) {
        width += item->sizeHint().width() + (width > 0 ? m_spacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items()) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

int WrapLayout::arrange(const QRect& rect, bool apply) const
{
    const bool rtl = parentWidget() != nullptr && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QLayoutItem* item : items()) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
        if (x > 0 && x + size.width() > rect.width()) {
            x = 0;
            y += rowHeight + m_spacing;
            rowHeight = 0;
        }
        if (apply) {
            const int left = rtl ? rect.right() + 1 - x - size.width() : rect.x() + x;
            item->setGeometry(QRect(QPoint(left, rect.y() + y), size));
        }
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

QWidget* makeWrapRow(const QList<QWidget*>& parts, int spacing)
{
    auto* row = new QWidget;
    auto* layout = new WrapLayout(spacing, row);
    for (QWidget* part : parts) {
        layout->addWidget(part);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    return row;
}

TintedChip::TintedChip(const QString& text, const IconColor& tint, double opacity, std::optional<QColor> textColor,
                       QWidget* parent)
    : QWidget(parent), m_text(text), m_tint(tint), m_opacity(opacity), m_textColor(textColor)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QFont TintedChip::chipFont() const
{
    return faceFont(kChipFace, font());
}

QSize TintedChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont());
    return {metrics.horizontalAdvance(shownOnScreen(m_text, layoutDirection())) + 20, metrics.height() + 8};
}

void TintedChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(resolveColor(m_tint), m_opacity));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    painter.setPen(m_textColor.value_or(themeColor(ThemeColor::text)));
    painter.setFont(chipFont());
    // The text keeps the screen's direction so "2666 فعلية" reads as written.
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    painter.drawText(QRectF(rect()), shownOnScreen(m_text, layoutDirection()), option);
}

DetailCard::DetailCard(QWidget* parent) : QFrame(parent), m_column(new QVBoxLayout(this))
{
    setSurface(this, Surface::outlined);
    m_column->setContentsMargins(16, 14, 16, 16);
    m_column->setSpacing(10);
}

QWidget* makeCardHeader(Icon icon, const QString& title, const QString& chipText, const QColor& chipColor)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* iconView = new IconView(icon, 24, header);
    iconView->setColor(ThemeColor::primary);
    row->addWidget(iconView, 0, Qt::AlignVCenter);
    row->addWidget(makeLabel(title, TextStyle::heading, header), 1);
    if (!chipText.isEmpty()) {
        row->addWidget(new StatusChip(chipText, chipColor, header), 0, Qt::AlignVCenter);
    }
    return header;
}

QPushButton* makeRouteButton(const QString& label, Icon icon, const QString& route)
{
    // A lone "&" would mark a shortcut letter instead of showing.
    auto* button = new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setButtonIcon(button, icon, ThemeColor::primary);
    QObject::connect(button, &QPushButton::clicked, button, [button, route] { routerOf(button).push(route); });
    return button;
}

ScreenLabel* makeEmptyText(const QString& text)
{
    ScreenLabel* label = makeLabel(text, TextStyle::secondary);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 32, 0, 32);
    return label;
}

} // namespace brenvik
