#pragma once

#include "ui_kit/ui/arranged_layout.h"

#include <QList>
#include <QWidget>

namespace brenvik {

// Tiles in rows of equal cells: at most as many columns as tiles of the
// minimum width fit, the rows as even as their count allows (cardGridRows),
// each row as tall as its tallest tile, every row keeping the cell width.
class CardGridLayout : public ArrangedLayout {
    Q_OBJECT
public:
    explicit CardGridLayout(int minTileWidth = 200, int spacing = 12, QWidget* parent = nullptr);

    // Whether a row's tiles are stretched to its tallest one (the default) or
    // keep their own height, standing at the row's top.
    void setStretchRows(bool stretch) { m_stretchRows = stretch; }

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
    bool m_stretchRows = true;
};

// The minimum width of a tile that holds a longer value, such as a name or a
// version: the device pages stand such tiles in two or three columns.
inline constexpr int kWideTileWidth = 320;

// A screen part holding its children in a CardGridLayout; empty, it takes no space.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    explicit CardGrid(const QList<QWidget*>& children = {}, QWidget* parent = nullptr, int minTileWidth = 200);

    void addTile(QWidget* tile);
    CardGridLayout* gridLayout() const { return m_layout; }

private:
    CardGridLayout* m_layout;
};

} // namespace brenvik
