#include "hwtest/ui/hwtest_ui_test_support.h"
#include "hwtest/ui/touchpad_test_page.h"
#include "testing/test_support.h"
#include "ui_kit/ui/screen_text.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::TestScreen;

class TouchpadTestPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = m_screen.openTest(InteractiveTestId::touchpad);
        m_page = static_cast<TouchpadTestPage*>(m_frame->body());
        m_area = m_page->drawingArea();
        ASSERT_GT(m_area->width(), 100);
    }

    QStringList chips() const
    {
        QStringList texts;
        for (const CounterChip* chip : m_page->chips()) {
            texts << chip->text();
        }
        return texts;
    }

    QPoint at(double x, double y) const { return QPoint(int(x * m_area->width()), int(y * m_area->height())); }

    // A drag along a straight line, with a move every few pixels.
    void dragAlong(QPoint from, QPoint to)
    {
        const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 4 + 1;
        QTest::mousePress(m_area, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 0; step <= steps; ++step) {
            const QPoint point = from + (to - from) * step / steps;
            QMouseEvent move(QEvent::MouseMove, point, m_area->mapToGlobal(point), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_area, &move);
        }
        QTest::mouseRelease(m_area, Qt::LeftButton, Qt::NoModifier, to);
    }

    void touchCell(int cell)
    {
        const QPoint centre = at((cell % 10 + 0.5) / 10, (cell / 10 + 0.5) / 6);
        dragAlong(centre, centre);
    }

    QString coverage() const { return m_page->coverageLabel()->screenText(); }

    TestScreen m_screen;
    QPointer<InteractiveTestFrame> m_frame;
    TouchpadTestPage* m_page = nullptr;
    TouchGridArea* m_area = nullptr;
};

TEST_F(TouchpadTestPageTest, ButtonsCountOnlyInsideTheDrawingArea)
{
    EXPECT_EQ(chips(), (QStringList { u"Left · 0"_s, u"Middle · 0"_s, u"Right · 0"_s, u"Wheel ↑ · 0"_s, u"Wheel ↓ · 0"_s }));
    QTest::mouseClick(m_area, Qt::RightButton, Qt::NoModifier, at(0.5, 0.5));
    EXPECT_EQ(chips(), (QStringList { u"Left · 0"_s, u"Middle · 0"_s, u"Right · 1"_s, u"Wheel ↑ · 0"_s, u"Wheel ↓ · 0"_s }));
    EXPECT_TRUE(m_page->counts().touched.empty()) << "a press marks no cell";

    QTest::mouseClick(m_page->chips()[0], Qt::LeftButton);
    QTest::mouseClick(m_page->coverageLabel(), Qt::LeftButton);
    QTest::mouseClick(m_page, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(m_page->counts().left + m_page->counts().middle, 0) << "clicks outside the area count nothing";

    QTest::mouseClick(m_area, Qt::MiddleButton, Qt::NoModifier, at(0.1, 0.9));
    EXPECT_EQ(chips()[1], u"Middle · 1"_s);
}

TEST_F(TouchpadTestPageTest, OneNotchTowardsTheUserIsWheelDown)
{
    const QPoint point = at(0.5, 0.5);
    QWheelEvent towards(
        point, m_area->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_area, &towards);
    EXPECT_EQ(chips()[4], u"Wheel ↓ · 1"_s);
    EXPECT_EQ(chips()[3], u"Wheel ↑ · 0"_s);
    QWheelEvent sideways(
        point, m_area->mapToGlobal(point), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_area, &sideways);
    EXPECT_EQ(m_page->counts().wheelUp + m_page->counts().wheelDown, 1);
}

TEST_F(TouchpadTestPageTest, DraggingLightsCellsAndTheCoverageTurnsGreenAbove90Percent)
{
    EXPECT_EQ(coverage(), u"Drawing coverage: 0%"_s);
    // Hovering lights nothing.
    const QPoint hover = at(0.5, 0.5);
    QMouseEvent move(QEvent::MouseMove, hover, m_area->mapToGlobal(hover), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_area, &move);
    EXPECT_TRUE(m_page->counts().touched.empty());

    dragAlong(at(0, 0.05), QPoint(m_area->width(), 3));
    EXPECT_EQ(m_page->counts().touched, (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(coverage(), u"Drawing coverage: 17%"_s);

    // Off the area beyond the bottom right: the corner cell, nothing beyond.
    dragAlong(at(0.95, 0.95), QPoint(m_area->width() + 300, m_area->height() + 300));
    EXPECT_EQ(m_page->counts().touched.size(), 11u);
    EXPECT_EQ(*m_page->counts().touched.rbegin(), 59);

    // 54 cells are 90 % in the default colour; one more is 92 % in green.
    for (int cell = 10; m_page->counts().touched.size() < 54; ++cell) {
        touchCell(cell);
    }
    EXPECT_EQ(coverage(), u"Drawing coverage: 90%"_s);
    EXPECT_TRUE(m_page->coverageLabel()->styleSheet().isEmpty());
    touchCell(55);
    ASSERT_EQ(m_page->counts().touched.size(), 55u);
    EXPECT_EQ(coverage(), u"Drawing coverage: 92%"_s);
    EXPECT_TRUE(m_page->coverageLabel()->styleSheet().contains(u"#16a34a"_s, Qt::CaseInsensitive));
}

TEST_F(TouchpadTestPageTest, ATouchCountsAsThePrimaryButton)
{
    QPointingDevice* screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    const QPoint point = m_area->mapTo(&m_screen.window, at(0.3, 0.3));
    QTest::touchEvent(&m_screen.window, screen).press(0, point);
    QTest::touchEvent(&m_screen.window, screen).move(0, point + QPoint(0, 40));
    QTest::touchEvent(&m_screen.window, screen).release(0, point + QPoint(0, 40));
    EXPECT_EQ(m_page->counts().left, 1);
    EXPECT_FALSE(m_page->counts().touched.empty());
}

} // namespace
} // namespace brenvik
