#pragma once

#include <QLayout>
#include <QList>

namespace brenvik {

// A layout that places its items by a rule of its own: it keeps the items,
// and one `arrange` both measures (height for a width) and places them, so
// the two never disagree.
class ArrangedLayout : public QLayout {
public:
    explicit ArrangedLayout(QWidget* parent = nullptr);
    ~ArrangedLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

protected:
    // Lays the items out in `rect` (placing them only when `apply`) and
    // returns the height they take.
    virtual int arrange(const QRect& rect, bool apply) const = 0;

    const QList<QLayoutItem*>& items() const { return m_items; }

private:
    QList<QLayoutItem*> m_items;
};

} // namespace brenvik
