#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace brenvik {

// An indeterminate circular progress indicator; it turns only while shown.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(int size = 36, qreal strokeWidth = 4, QWidget* parent = nullptr);

    // No colour: the theme's primary colour.
    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    qreal m_stroke;
    QColor m_color;
    QVariantAnimation* m_animation;
};

} // namespace brenvik
