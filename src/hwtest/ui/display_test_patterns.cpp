#include "hwtest/ui/display_test_patterns.h"

#include "hwtest/display_test_modes.h"

#include <QPainter>
#include <QVariantAnimation>

namespace brenvik {

void GradientBandsPainter::paint(QPainter& painter, QSizeF size) const
{
    const double step = size.width() / 256;
    for (int i = 0; i < 256; ++i) {
        painter.fillRect(QRectF(i * step, 0, step + 1, size.height()), QColor(i, i, i));
    }
}

void PixelGridPainter::paint(QPainter& painter, QSizeF size) const
{
    // Lines as one-pixel rectangles: they cover exactly their pixel column or row.
    for (int x = 0; x < size.width(); x += 2) {
        painter.fillRect(QRectF(x, 0, 1, size.height()), Qt::white);
    }
    for (int y = 0; y < size.height(); y += 2) {
        painter.fillRect(QRectF(0, y, size.width(), 1), Qt::white);
    }
}

template <typename Painter> void PatternView<Painter>::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (m_drawn.size() != size() * ratio) {
        m_drawn = QPixmap(size() * ratio);
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::black);
        QPainter drawing(&m_drawn);
        Painter().paint(drawing, QSizeF(size()));
    }
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

template class PatternView<GradientBandsPainter>;
template class PatternView<PixelGridPainter>;

GhostingView::GhostingView(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(2400);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_animation->start();
}

double GhostingView::value() const
{
    return m_animation->currentValue().toDouble();
}

void GhostingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x33, 0x33, 0x33));
    const double left = ghostingSquareLeft(value(), width());
    painter.fillRect(QRectF(left, height() / 2.0 - kGhostingSquareSize / 2, kGhostingSquareSize, kGhostingSquareSize), Qt::white);
}

} // namespace brenvik
