#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace brenvik {

// A vertically scrolling column, centred and never wider than `maxWidth`,
// with `margin` on every side: the body of most pages.
class PageColumn : public QScrollArea {
    Q_OBJECT
public:
    explicit PageColumn(QWidget* parent = nullptr, int maxWidth = 1800, int margin = 20);

    QVBoxLayout* column() const { return m_column; }
    QWidget* content() const { return m_content; }
    // Removes and deletes every part of the column.
    void clear();

private:
    QWidget* m_content;
    QVBoxLayout* m_column;
};

} // namespace brenvik
