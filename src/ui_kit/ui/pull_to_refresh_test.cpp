#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/pull_to_refresh.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Counts the presses and releases that reach it, as a card would.
class TapTarget : public QWidget {
public:
    using QWidget::QWidget;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ++releases;
        event->accept();
    }
};

class PullToRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_area.resize(400, 300);
        m_target = new TapTarget;
        m_target->setFixedHeight(1200);
        m_area.column()->addWidget(m_target);
        m_pull = new PullToRefresh(&m_area);
        QObject::connect(m_pull, &PullToRefresh::refreshRequested, [this] { ++m_requests; });
        m_area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_area));
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_area.verticalScrollBar()->maximum() > 0; }));
    }

    // One notch of a mouse wheel; positive scrolls up. The events carry
    // their own times, 20 ms apart as a turning wheel sends them.
    void notch(int angle)
    {
        QWheelEvent event(QPointF(50, 50), m_area.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, angle),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        send(event);
    }

    void touchpad(Qt::ScrollPhase phase, int pixels)
    {
        QWheelEvent event(QPointF(50, 50), m_area.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(0, pixels),
            QPoint(0, pixels * 2), Qt::NoButton, Qt::NoModifier, phase, false);
        send(event);
    }

    void send(QWheelEvent& event)
    {
        m_now += 20;
        event.setTimestamp(m_now);
        QApplication::sendEvent(m_area.viewport(), &event);
    }

    // The hand rests just longer than a gesture's pause.
    void pause() { m_now += PullToRefresh::kGesturePauseMs + 1; }

    // A press and a release on the card `dy` pixels lower, from a touch when
    // `source` says so.
    void drag(int dy, Qt::MouseEventSource source)
    {
        const QPointF from(40, 20);
        const QPointF to(40, 20 + dy);
        QMouseEvent press(QEvent::MouseButtonPress, from, from, m_target->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier, source);
        QApplication::sendEvent(m_target, &press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, to, to, m_target->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier, source);
        QApplication::sendEvent(m_target, &release);
    }

    PageColumn m_area;
    TapTarget* m_target = nullptr;
    PullToRefresh* m_pull = nullptr;
    int m_requests = 0;
    ulong m_now = 1000;
};

TEST_F(PullToRefreshTest, WheelKeptScrollingUpAtTheTopAsksOnce)
{
    const struct {
        const char* name;
        int notches;
        int requests;
    } cases[] = {
        { "two notches are not yet a pull", 2, 0 },
        { "three notches are", 3, 1 },
        { "a long pull still asks once", 9, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_requests = 0;
        pause();
        for (int i = 0; i < c.notches; ++i) {
            notch(120);
        }
        EXPECT_EQ(m_requests, c.requests);
    }
}

TEST_F(PullToRefreshTest, ScrollingBackToTheTopIsNotAPull)
{
    m_area.verticalScrollBar()->setValue(240);
    // The same gesture reaches the top and goes on: the hand meant the header.
    for (int i = 0; i < 10; ++i) {
        notch(120);
    }
    EXPECT_EQ(m_area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(m_requests, 0);

    // A fresh pull after a pause counts; so does a turn downwards ending it.
    pause();
    notch(120);
    notch(120);
    notch(-120);
    m_area.verticalScrollBar()->setValue(0);
    notch(120);
    notch(120);
    notch(120);
    EXPECT_EQ(m_requests, 0);
    pause();
    for (int i = 0; i < 3; ++i) {
        notch(120);
    }
    EXPECT_EQ(m_requests, 1);
}

TEST_F(PullToRefreshTest, TouchpadPullCountsPixelsAndNotTheGlide)
{
    touchpad(Qt::ScrollBegin, 0);
    touchpad(Qt::ScrollUpdate, 40);
    touchpad(Qt::ScrollUpdate, 40);
    touchpad(Qt::ScrollEnd, 0);
    for (int i = 0; i < 10; ++i) {
        touchpad(Qt::ScrollMomentum, 40);
    }
    EXPECT_EQ(m_requests, 0) << "80 px and a glide";

    touchpad(Qt::ScrollBegin, 0);
    touchpad(Qt::ScrollUpdate, 60);
    touchpad(Qt::ScrollUpdate, 40);
    touchpad(Qt::ScrollEnd, 0);
    EXPECT_EQ(m_requests, 1);
}

TEST_F(PullToRefreshTest, FingerDraggedDownFromTheTop)
{
    const struct {
        const char* name;
        int scrolledTo;
        int dy;
        Qt::MouseEventSource source;
        int requests;
        int releasesSeen; // by the card under the finger
    } cases[] = {
        { "a pull from the top asks and is no tap", 0, PullToRefresh::kPullDistance, Qt::MouseEventSynthesizedByQt, 1, 0 },
        { "the same from the system's touch", 0, 150, Qt::MouseEventSynthesizedBySystem, 1, 0 },
        { "a short drag stays a tap", 0, PullToRefresh::kPullDistance - 1, Qt::MouseEventSynthesizedByQt, 0, 1 },
        { "an upward drag", 0, -150, Qt::MouseEventSynthesizedByQt, 0, 1 },
        { "away from the top", 100, 150, Qt::MouseEventSynthesizedByQt, 0, 1 },
        { "a mouse drag is a mouse drag", 0, 150, Qt::MouseEventNotSynthesized, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_requests = 0;
        m_target->releases = 0;
        m_area.verticalScrollBar()->setValue(c.scrolledTo);
        drag(c.dy, c.source);
        EXPECT_EQ(m_requests, c.requests);
        EXPECT_EQ(m_target->releases, c.releasesSeen);
    }
}

TEST_F(PullToRefreshTest, HiddenAreaIgnoresEveryPull)
{
    m_area.hide();
    for (int i = 0; i < 4; ++i) {
        notch(120);
    }
    drag(200, Qt::MouseEventSynthesizedByQt);
    EXPECT_EQ(m_requests, 0);
}

} // namespace
} // namespace brenvik
