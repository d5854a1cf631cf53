#include "ui_kit/ui/progress_spinner.h"

#include "base/app_theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace brenvik {

ProgressSpinner::ProgressSpinner(int size, qreal strokeWidth, QWidget* parent)
    : QWidget(parent), m_size(size), m_stroke(strokeWidth), m_animation(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1400);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressSpinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize ProgressSpinner::sizeHint() const
{
    return {m_size, m_size};
}

void ProgressSpinner::showEvent(QShowEvent*)
{
    m_animation->start();
}

void ProgressSpinner::hideEvent(QHideEvent*)
{
    m_animation->stop();
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color.isValid() ? m_color : currentAppTheme().scheme.primary, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = m_stroke / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double t = m_animation->currentValue().toDouble();
    // The arc grows and shrinks while the whole turns, like the platform's own.
    const double sweep = 30 + 240 * (t < 0.5 ? t * 2 : (1 - t) * 2);
    const double start = 360 * t * 2;
    painter.drawArc(box, qRound(-start * 16), qRound(-sweep * 16));
}

} // namespace brenvik
