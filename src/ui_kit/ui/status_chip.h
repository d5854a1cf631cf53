#pragma once

#include "ui_kit/ui/icons.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace brenvik {

// A pill tinted with its colour: a dot (or an icon) and the label in that colour.
class StatusChip : public QWidget {
    Q_OBJECT
public:
    StatusChip(const QString& label, const QColor& color, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QColor color() const { return m_color; }
    std::optional<Icon> icon() const { return m_icon; }

    // The glyph in place of the dot.
    void setIcon(Icon icon);
    // How strongly the pill is tinted (0.14 unless set).
    void setFillOpacity(double opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    int markSize() const;

    QString m_label;
    QColor m_color;
    std::optional<Icon> m_icon;
    double m_fillOpacity = 0.14;
};

} // namespace brenvik
