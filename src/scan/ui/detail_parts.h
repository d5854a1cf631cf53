#pragma once

#include "ui_kit/ui/arranged_layout.h"
#include "ui_kit/ui/icons.h"

#include <QColor>
#include <QFrame>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

class ScreenLabel;

// Lays its items out in rows, starting a new row when the next one does not
// fit; rows run in the layout direction.
class WrapLayout : public ArrangedLayout {
    Q_OBJECT
public:
    explicit WrapLayout(int spacing = 8, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    int m_spacing;
};

// A row of small parts that wraps onto further rows when narrow.
QWidget* makeWrapRow(const QList<QWidget*>& parts, int spacing = 8);

// A small rounded label tinted with `color` at `opacity`; its text in `textColor`
// (or the theme's text colour).
class TintedChip : public QWidget {
    Q_OBJECT
public:
    TintedChip(const QString& text, const IconColor& tint, double opacity, std::optional<QColor> textColor = std::nullopt,
               QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont chipFont() const;

    QString m_text;
    IconColor m_tint;
    double m_opacity;
    std::optional<QColor> m_textColor;
};

// An outlined card whose parts stand in its `column`.
class DetailCard : public QFrame {
    Q_OBJECT
public:
    explicit DetailCard(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};

// A card's header: its icon, the bold title and, when given, a status chip at the end.
QWidget* makeCardHeader(Icon icon, const QString& title, const QString& chipText = {}, const QColor& chipColor = {});

// A button that pushes `route` over the current page.
QPushButton* makeRouteButton(const QString& label, Icon icon, const QString& route);

// A centred secondary text for a page with nothing to list.
ScreenLabel* makeEmptyText(const QString& text);

} // namespace brenvik
