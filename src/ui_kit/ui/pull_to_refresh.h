#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QAbstractScrollArea;
class QMouseEvent;
class QWheelEvent;

namespace brenvik {

// Lets a scroll area be pulled down past its top to ask for fresh data, the
// way touch screens and touchpads are used to: a finger dragged down from the
// top, or a wheel or touchpad that keeps scrolling up while the area already
// shows its top. A scroll that only reaches the top does not count, so
// scrolling back up to the header never starts work by accident.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    // How far a finger or touchpad must pull, in pixels.
    static constexpr int kPullDistance = 96;
    // How far a notched wheel must pull: three notches.
    static constexpr int kWheelPull = 3 * 120;
    // A pause this long ends a wheel gesture.
    static constexpr int kGesturePauseMs = 300;

    explicit PullToRefresh(QAbstractScrollArea* area);

signals:
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool atTop() const;
    bool inArea(QObject* watched) const;
    void onWheel(QWheelEvent* event);
    bool onTouchMouse(QMouseEvent* event);

    QPointer<QAbstractScrollArea> m_area;
    std::optional<qint64> m_lastWheelAt;
    bool m_wheelFromTop = false;
    int m_wheelPulled = 0;
    bool m_touching = false;
    qreal m_touchStartY = 0;
};

} // namespace brenvik
