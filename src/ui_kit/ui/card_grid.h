#pragma once

#include "ui_kit/ui/arranged_layout.h"

#include <QList>
#include <QWidget>

namespace brenvik {

// Tiles in rows of equal cells: as many columns as tiles of the minimum width
// fit, each row as tall as its tallest tile, the last row keeping the cell width.
class CardGridLayout : public ArrangedLayout {
    Q_OBJECT
public:
    explicit CardGridLayout(int minTileWidth = 200, int spacing = 12, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    // How many tiles stand side by side at `width`; a grid with another rule overrides it.
    virtual int columnsFor(int width) const;

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    int m_minTileWidth;
    int m_spacing;
};

// A screen part holding its children in a CardGridLayout; empty, it takes no space.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    explicit CardGrid(const QList<QWidget*>& children = {}, QWidget* parent = nullptr);

    void addTile(QWidget* tile);
    CardGridLayout* gridLayout() const { return m_layout; }

private:
    CardGridLayout* m_layout;
};

} // namespace brenvik
