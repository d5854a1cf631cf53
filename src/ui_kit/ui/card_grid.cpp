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
    const std::vector<int> rows = cardGridRows(count(), columnsFor(rect.width()));
    if (rows.empty()) {
        return 0;
    }
    const int columns = *std::max_element(rows.begin(), rows.end());
    const int cellWidth = std::max(0, (rect.width() - m_spacing * (columns - 1)) / columns);
    const bool rtl = parentWidget() != nullptr && parentWidget()->layoutDirection() == Qt::RightToLeft;
    const auto heightOf = [cellWidth](QLayoutItem* item) {
        return item->hasHeightForWidth() ? item->heightForWidth(cellWidth) : item->sizeHint().height();
    };
    int y = rect.y();
    int first = 0;
    for (const int length : rows) {
        const int last = first + length;
        int rowHeight = 0;
        for (int i = first; i < last; ++i) {
            rowHeight = std::max(rowHeight, heightOf(items()[i]));
        }
        if (apply) {
            for (int i = first; i < last; ++i) {
                const int column = i - first;
                int x = rect.x() + column * (cellWidth + m_spacing);
                if (rtl) {
                    x = rect.right() + 1 - (column + 1) * cellWidth - column * m_spacing;
                }
                items()[i]->setGeometry(QRect(x, y, cellWidth, m_stretchRows ? rowHeight : heightOf(items()[i])));
            }
        }
        y += rowHeight;
        if (last < count()) {
            y += m_spacing;
        }
        first = last;
    }
    return y - rect.y();
}

CardGrid::CardGrid(const QList<QWidget*>& children, QWidget* parent, int minTileWidth)
    : QWidget(parent), m_layout(new CardGridLayout(minTileWidth, 12, this))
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
