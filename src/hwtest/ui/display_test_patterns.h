#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace brenvik {

// 256 grey bands from black to white across the width, each one unit wider
// than its step so that no gap shows between neighbours.
class GradientBandsPainter {
public:
    void paint(QPainter& painter, QSizeF size) const;
};

// White lines one pixel wide on every second column and row, for sharpness.
class PixelGridPainter {
public:
    void paint(QPainter& painter, QSizeF size) const;
};

// A pattern drawn once for its size and shown from then on.
template <typename Painter> class PatternView : public QWidget {
public:
    explicit PatternView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_drawn;
};

// A white square sweeping across a dark field every 2.4 s, to show smearing.
class GhostingView : public QWidget {
    Q_OBJECT
public:
    explicit GhostingView(QWidget* parent = nullptr);

    // The animation's value, 0..1.
    double value() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_animation;
};

} // namespace brenvik
