#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

namespace brenvik {

// Tiles in rows of equal cells: as many columns as tiles of the minimum width
// fit, each row as tall as its tallest tile, the last row keeping the cell width.
class CardGridLayout : public QLayout {
    Q_OBJECT
public:
    explicit CardGridLayout(int minTileWidth = 200, int spacing = 12, QWidget* parent = nullptr);
    ~CardGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

    // How many tiles stand side by side at `width`; a grid with another rule overrides it.
    virtual int columnsFor(int width) const;

private:
    // Lays the tiles out at `rect` when `apply`, and answers the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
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
