#include "ui_kit/ui/card_grid.h"

#include "ui_kit/screen_part_rules.h"

#include <QWidget>

#include <algorithm>

namespace brenvik {

CardGridLayout::CardGridLayout(int minTileWidth, int spacing, QWidget* parent)
    : ArrangedLayout(parent), m_minTileWidth(minTileWidth), m_spacing(spacing)
{
}

int CardGridLayout::columnsFor(int width) const
{
    return cardGridColumns(width, count(), m_minTileWidth, m_spacing);
}

QSize CardGridLayout::sizeHint() const
{
    if (items().isEmpty()) {
        return {0, 0};
    }
    const int width = m_minTileWidth * 2 + m_spacing;
    return {width, heightForWidth(width)};
}

QSize CardGridLayout::minimumSize() const
{
    if (items().isEmpty()) {
        return {0, 0};
    }
    return {m_minTileWidth / 2, heightForWidth(m_minTileWidth)};
}

int CardGridLayout::arrange(const QRect& rect, bool apply) const
{
    const int columns = columnsFor(rect.width());
    if (columns == 0) {
        return 0;
    }
    const int cellWidth = std::max(0, (rect.width() - m_spacing * (columns - 1)) / columns);
    const bool rtl = parentWidget() != nullptr && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = rect.y();
    for (int first = 0; first < count(); first += columns) {
        const int last = std::min(first + columns, count());
        int rowHeight = 0;
        for (int i = first; i < last; ++i) {
            QLayoutItem* item = items()[i];
            const int h = item->hasHeightForWidth() ? item->heightForWidth(cellWidth) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            for (int i = first; i < last; ++i) {
                const int column = i - first;
                int x = rect.x() + column * (cellWidth + m_spacing);
                if (rtl) {
                    x = rect.right() + 1 - (column + 1) * cellWidth - column * m_spacing;
                }
                items()[i]->setGeometry(QRect(x, y, cellWidth, rowHeight));
            }
        }
        y += rowHeight;
        if (last < count()) {
            y += m_spacing;
        }
    }
    return y - rect.y();
}

CardGrid::CardGrid(const QList<QWidget*>& children, QWidget* parent) : QWidget(parent), m_layout(new CardGridLayout(200, 12, this))
{
    for (QWidget* child : children) {
        addTile(child);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::addTile(QWidget* tile)
{
    m_layout->addWidget(tile);
}

} // namespace brenvik
