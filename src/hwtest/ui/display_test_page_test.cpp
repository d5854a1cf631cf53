#include "hwtest/ui/display_test_page.h"
#include "hwtest/ui/display_test_patterns.h"
#include "hwtest/ui/hwtest_ui_test_support.h"
#include "hwtest/ui/test_result_footer.h"
#include "testing/test_support.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::expectedSetBrightness;
using testing::kExpectedReadBrightness;
using testing::TestScreen;

class DisplayTestPageTest : public ::testing::Test {
protected:
    DisplayTestPage* openPage()
    {
        m_frame = m_screen.openTest(InteractiveTestId::display);
        return static_cast<DisplayTestPage*>(m_frame->body());
    }

    // Waits until `count` commands have been answered: whatever follows an
    // answer is sent at once, so no other command is on its way then.
    void waitForCommands(int count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_screen.shell.answered >= count; }));
        EXPECT_EQ(m_screen.shell.sent.size(), count);
    }

    TestScreen m_screen;
    QPointer<InteractiveTestFrame> m_frame;
};

TEST_F(DisplayTestPageTest, ClicksAndSpaceStepThroughTheTwelvePages)
{
    DisplayTestPage* page = openPage();
    EXPECT_EQ(page->mode(), DisplayTestMode::red);
    EXPECT_TRUE(page->captionVisible());
    EXPECT_EQ(page->cursor().shape(), Qt::BlankCursor);

    QTest::mouseClick(page, Qt::LeftButton);
    EXPECT_EQ(page->mode(), DisplayTestMode::green) << "one click, one page";
    // A double click as the window system delivers it: press, release, press,
    // the double click, release.
    QTest::mouseClick(page, Qt::RightButton);
    QTest::mousePress(page, Qt::RightButton);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), page->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
        Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(page, &doubleClick);
    QTest::mouseRelease(page, Qt::RightButton);
    EXPECT_EQ(page->mode(), DisplayTestMode::white) << "a double click is two clicks";

    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65, 0, 0, u" "_s);
    EXPECT_TRUE(m_screen.sendKey(space));
    EXPECT_EQ(page->mode(), DisplayTestMode::black);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65, 0, 0, u" "_s, true);
    EXPECT_TRUE(m_screen.sendKey(held)) << "taken, so it does not reach the footer";
    EXPECT_EQ(page->mode(), DisplayTestMode::black) << "a held Space does not repeat";
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, 114, 0, 0);
    m_screen.sendKey(other);
    EXPECT_EQ(page->mode(), DisplayTestMode::black);

    for (int step = 0; step < 8; ++step) {
        page->showNextPage();
    }
    EXPECT_EQ(page->mode(), DisplayTestMode::red) << "twelve steps come back to red";
}

TEST_F(DisplayTestPageTest, CaptionIsBlackOnWhiteOverTheDarkPages)
{
    DisplayTestPage* page = openPage();
    const QColor whiteBox = QColor::fromRgbF(1, 1, 1, 0.92);
    const QColor blackBox = QColor::fromRgbF(0, 0, 0, 0.867);
    const bool dark[] = { true, false, true, false, true, false, true, false, true, true, true, true };
    for (const bool onDark : dark) {
        SCOPED_TRACE(page->caption()->text().toStdString());
        EXPECT_EQ(page->caption()->boxColor(), onDark ? whiteBox : blackBox);
        EXPECT_EQ(page->caption()->textColor(), onDark ? QColor(Qt::black) : QColor(Qt::white));
        page->showNextPage();
    }
    EXPECT_EQ(page->caption()->text(), u"Red — look for stuck pixels  ·  click or Space for next · Esc to exit"_s);
}

TEST_F(DisplayTestPageTest, TheCaptionGoesAfterTwoSecondsAndComesBackWithTheNextPage)
{
    DisplayTestPage* page = openPage();
    ASSERT_TRUE(page->captionVisible());
    EXPECT_TRUE(QTest::qWaitFor([page] { return !page->captionVisible(); }, 10000));
    page->showNextPage();
    EXPECT_TRUE(page->captionVisible());
}

TEST_F(DisplayTestPageTest, OnlyTheDrawnPatternsHaveAViewOfTheirOwn)
{
    DisplayTestPage* page = openPage();
    for (const DisplayTestMode mode : kDisplayTestModes) {
        const bool ghosting = mode == DisplayTestMode::ghosting;
        EXPECT_EQ(qobject_cast<GhostingView*>(page->patternView()) != nullptr, ghosting) << int(mode);
        const bool drawn = ghosting || mode == DisplayTestMode::gradient || mode == DisplayTestMode::grid;
        EXPECT_EQ(page->patternView() != nullptr, drawn) << int(mode);
        if (drawn) {
            EXPECT_EQ(page->patternView()->size(), page->size());
        }
        page->showNextPage();
    }
}

TEST(DisplayTestPatterns, GridOfOnePixelLinesOnEverySecondColumn)
{
    QImage image(1280, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    PixelGridPainter().paint(painter, QSizeF(image.size()));
    painter.end();
    // Row 1 carries no horizontal line: only the vertical ones show there.
    std::vector<int> lines;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, 1) == Qt::white) {
            lines.push_back(x);
        } else {
            EXPECT_EQ(image.pixelColor(x, 1), Qt::black) << x;
        }
    }
    ASSERT_EQ(lines.size(), 640u);
    EXPECT_EQ(lines.front(), 0);
    EXPECT_EQ(lines.back(), 1278);
    EXPECT_EQ(image.pixelColor(1, 0), Qt::white) << "row 0 is a horizontal line";
}

TEST(DisplayTestPatterns, GradientOf256GreysWithoutGaps)
{
    QImage image(512, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    GradientBandsPainter().paint(painter, QSizeF(image.size()));
    painter.end();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(image.pixelColor(2 * i, 1), QColor(i, i, i)) << i;
    }
    for (int x = 0; x < image.width(); ++x) {
        ASSERT_NE(image.pixelColor(x, 0), QColor(Qt::red)) << "a gap at " << x;
    }
}

TEST_F(DisplayTestPageTest, BrightnessGoesToFullAndBackAfterwards)
{
    m_screen.shell.replies = { u"40"_s, u"OK"_s, u"OK"_s };
    openPage();
    waitForCommands(2);
    EXPECT_EQ(m_screen.shell.sent, (QStringList { kExpectedReadBrightness, expectedSetBrightness("100") }));
    m_frame->backButton()->click();
    waitForCommands(3);
    EXPECT_EQ(m_screen.shell.sent,
        (QStringList { kExpectedReadBrightness, expectedSetBrightness("100"), expectedSetBrightness("40") }));
}

TEST_F(DisplayTestPageTest, LeftAtOnceTheRestoreStillFollowsTheBoost)
{
    m_screen.shell.replies = { u"40"_s, u"OK"_s, u"OK"_s };
    openPage();
    m_frame->footer()->worksFineButton()->click();
    ASSERT_TRUE(TestScreen::waitUntilGone(m_frame));
    waitForCommands(3);
    EXPECT_EQ(m_screen.shell.sent,
        (QStringList { kExpectedReadBrightness, expectedSetBrightness("100"), expectedSetBrightness("40") }));
}

TEST_F(DisplayTestPageTest, WithoutABrightnessReadingNothingIsRestored)
{
    for (const testing::FakeShell::Reply& read : { testing::FakeShell::Reply(u"-1"_s), testing::failedCommand("timed out") }) {
        m_screen.shell.sent.clear();
        m_screen.shell.answered = 0;
        m_screen.shell.replies = { read, u"UNSUPPORTED"_s };
        openPage();
        m_frame->backButton()->click();
        ASSERT_TRUE(TestScreen::waitUntilGone(m_frame));
        waitForCommands(2);
        EXPECT_EQ(m_screen.shell.sent, (QStringList { kExpectedReadBrightness, expectedSetBrightness("100") }));
    }
}

} // namespace
} // namespace brenvik
