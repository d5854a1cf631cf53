#pragma once

#include <QColor>
#include <QWidget>

namespace brenvik {

// A pill tinted with its colour: a dot and the label in that colour.
class StatusChip : public QWidget {
    Q_OBJECT
public:
    StatusChip(const QString& label, const QColor& color, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString m_label;
    QColor m_color;
};

} // namespace brenvik
