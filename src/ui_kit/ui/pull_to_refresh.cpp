#include "ui_kit/ui/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace brenvik {

PullToRefresh::PullToRefresh(QAbstractScrollArea* area)
    : QObject(area)
    , m_area(area)
{
    // A touch reaches the widgets inside the area as mouse events made from
    // it, so those are watched wherever inside the area they land; a wheel
    // turn is watched once it reaches the viewport, which scrolls.
    qApp->installEventFilter(this);
}

bool PullToRefresh::atTop() const
{
    const QScrollBar* bar = m_area->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

bool PullToRefresh::inArea(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && m_area->isAncestorOf(widget);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        || m_area == nullptr || !m_area->isVisible()) {
        return false;
    }
    switch (type) {
    case QEvent::Wheel:
        if (watched == m_area->viewport()) {
            onWheel(static_cast<QWheelEvent*>(event));
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->source() != Qt::MouseEventNotSynthesized && inArea(watched)) {
            return onTouchMouse(static_cast<QMouseEvent*>(event));
        }
        return false;
    default:
        return false;
    }
}

void PullToRefresh::onWheel(QWheelEvent* event)
{
    // The glide after a touchpad swipe is the machine's, not the hand's.
    if (event->phase() == Qt::ScrollMomentum) {
        return;
    }
    // The pause is measured between the events' own times, not when they are
    // handled: a busy window handling several notches late still sees one gesture.
    const auto at = static_cast<qint64>(event->timestamp());
    const bool newGesture = event->phase() == Qt::ScrollBegin || !m_lastWheelAt || at - *m_lastWheelAt > kGesturePauseMs;
    m_lastWheelAt = at;
    if (newGesture) {
        m_wheelFromTop = atTop();
        m_wheelPulled = 0;
    }
    if (event->phase() == Qt::ScrollEnd) {
        m_wheelFromTop = false;
        return;
    }
    const bool pixels = !event->pixelDelta().isNull();
    const int delta = pixels ? event->pixelDelta().y() : event->angleDelta().y();
    if (delta < 0 || !atTop()) {
        m_wheelFromTop = false;
        return;
    }
    if (!m_wheelFromTop) {
        return;
    }
    m_wheelPulled += delta;
    if (m_wheelPulled >= (pixels ? kPullDistance : kWheelPull)) {
        // One pull asks once, however long the hand goes on.
        m_wheelFromTop = false;
        emit refreshRequested();
    }
}

bool PullToRefresh::onTouchMouse(QMouseEvent* event)
{
    const qreal y = event->globalPosition().y();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_touching = event->button() == Qt::LeftButton && atTop();
        m_touchStartY = y;
        return false;
    case QEvent::MouseButtonRelease: {
        if (!m_touching) {
            return false;
        }
        m_touching = false;
        if (y - m_touchStartY < kPullDistance || !atTop()) {
            return false;
        }
        emit refreshRequested();
        // The finger lifted over a card meant the pull, not a tap on the card.
        return true;
    }
    default:
        return false;
    }
}

} // namespace brenvik
