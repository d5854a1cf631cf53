#include "hwtest/ui/display_test_page.h"
#include "hwtest/ui/hwtest_ui_test_support.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "hwtest/ui/keyboard_test_page.h"
#include "hwtest/ui/test_result_footer.h"
#include "hwtest/ui/touchpad_test_page.h"
#include "system/native_library.h"
#include "testing/test_support.h"
#include "ui_kit/ui/net_overlay_fake_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::TestScreen;

// What the floating meter was told.
std::vector<std::int32_t> g_suppressed;

void recordSuppressed(std::int32_t suppressed)
{
    g_suppressed.push_back(suppressed);
}

class InteractiveTestFrameTest : public ::testing::Test {
protected:
    InteractiveTestFrameTest() { g_suppressed.clear(); }

    NativeFunctionTable m_meter = testing::netOverlayLibrary(recordSuppressed);
    NativeLibraryOverride m_loaded { &m_meter };
    TestScreen m_screen;
};

QKeyEvent escape(bool autoRepeat = false, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, modifiers, 9, 0, 0, QString(), autoRepeat);
}

TEST_F(InteractiveTestFrameTest, EveryTestGoesFullScreenAndGivesTheWindowBackHoweverItIsLeft)
{
    const struct {
        const char* way;
        std::function<void(InteractiveTestFrame&, TestScreen&)> leave;
    } ways[] = {
        { "Back", [](InteractiveTestFrame& frame, TestScreen&) { frame.backButton()->click(); } },
        { "Escape",
            [](InteractiveTestFrame& frame, TestScreen& screen) {
                QKeyEvent key = escape();
                EXPECT_TRUE(screen.sendKey(key));
                if (frame.testId() == InteractiveTestId::keyboard) {
                    // The keyboard test takes the first press as a key to test.
                    EXPECT_EQ(screen.locations().size(), 2);
                    QKeyEvent again = escape();
                    EXPECT_TRUE(screen.sendKey(again));
                }
            } },
        { "a verdict", [](InteractiveTestFrame& frame, TestScreen&) { frame.footer()->worksFineButton()->click(); } },
    };
    for (const InteractiveTestId id : kInteractiveTestIds) {
        for (const auto& way : ways) {
            SCOPED_TRACE(toString(id).toStdString() + " left by " + way.way);
            g_suppressed.clear();
            m_screen.window.setWindowState(Qt::WindowMaximized);
            const QPointer<InteractiveTestFrame> frame = m_screen.openTest(id);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->testId(), id);
            EXPECT_TRUE(m_screen.window.isFullScreen());
            EXPECT_EQ(g_suppressed, std::vector<std::int32_t> { 1 });

            way.leave(*frame, m_screen);
            EXPECT_EQ(m_screen.locations(), QStringList { u"/tests"_s }) << "back on the hub";
            ASSERT_TRUE(TestScreen::waitUntilGone(frame));
            EXPECT_FALSE(m_screen.window.isFullScreen());
            EXPECT_EQ(g_suppressed, (std::vector<std::int32_t> { 1, 0 })) << "the meter shows again once the page is gone";
            EXPECT_TRUE(m_screen.window.isMaximized()) << "the window comes back as it was";
        }
    }
}

TEST_F(InteractiveTestFrameTest, ARestoreAfterAMinimiseGoesFullScreenAgain)
{
    const QPointer<InteractiveTestFrame> frame = m_screen.openTest(InteractiveTestId::touchpad);
    ASSERT_TRUE(m_screen.window.isFullScreen());
    m_screen.window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(m_screen.window.isFullScreen());
    m_screen.window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(m_screen.window.isFullScreen());

    frame->backButton()->click();
    ASSERT_TRUE(TestScreen::waitUntilGone(frame));
    // Once the frame is gone it no longer watches the window.
    m_screen.window.setWindowState(Qt::WindowMinimized);
    m_screen.window.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(m_screen.window.isFullScreen());
}

TEST_F(InteractiveTestFrameTest, WithNothingBelowLeavingGoesToTheHub)
{
    for (const bool record : { true, false }) {
        const QPointer<InteractiveTestFrame> frame = m_screen.openTest(InteractiveTestId::camera, false);
        ASSERT_FALSE(m_screen.router.canPop());
        if (record) {
            frame->footer()->hasProblemButton()->click();
            frame->footer()->recordProblemButton()->click();
        } else {
            frame->backButton()->click();
        }
        EXPECT_EQ(m_screen.locations(), QStringList { u"/tests"_s });
        ASSERT_TRUE(TestScreen::waitUntilGone(frame));
        EXPECT_FALSE(m_screen.window.isFullScreen());
    }
    EXPECT_EQ(m_screen.results().value().resultOf(InteractiveTestId::camera).verdict, TestVerdict::failed)
        << "Back recorded nothing over the verdict";
}

TEST_F(InteractiveTestFrameTest, EscapeLeavesAlsoHeldDownButNotWithAModifier)
{
    for (const bool held : { false, true }) {
        const QPointer<InteractiveTestFrame> frame = m_screen.openTest(InteractiveTestId::network);
        QKeyEvent withShift = escape(held, Qt::ShiftModifier);
        m_screen.sendKey(withShift);
        EXPECT_EQ(m_screen.locations().size(), 2) << "Shift+Escape does not leave";
        QKeyEvent key = escape(held);
        EXPECT_TRUE(m_screen.sendKey(key));
        EXPECT_EQ(m_screen.locations(), QStringList { u"/tests"_s });
        // A repeat already on its way when the test left pops nothing more.
        QKeyEvent again = escape(true);
        QApplication::sendEvent(frame.data(), &again);
        EXPECT_EQ(m_screen.locations(), QStringList { u"/tests"_s });
        ASSERT_TRUE(TestScreen::waitUntilGone(frame));
    }
}

TEST_F(InteractiveTestFrameTest, TheKeyboardAndDisplayBodiesTakeTheFocusTheOthersLeaveItToTheFrame)
{
    for (const InteractiveTestId id : kInteractiveTestIds) {
        SCOPED_TRACE(toString(id).toStdString());
        const QPointer<InteractiveTestFrame> frame = m_screen.openTest(id);
        const bool bodyTakesIt = id == InteractiveTestId::keyboard || id == InteractiveTestId::display;
        EXPECT_EQ(QApplication::focusWidget(), bodyTakesIt ? frame->body() : frame.data());
        frame->backButton()->click();
        ASSERT_TRUE(TestScreen::waitUntilGone(frame));
    }
}

TEST_F(InteractiveTestFrameTest, TheRoutesShowTheirOwnBodies)
{
    const QPointer<InteractiveTestFrame> display = m_screen.openTest(InteractiveTestId::display);
    EXPECT_NE(qobject_cast<DisplayTestPage*>(display->body()), nullptr);
    EXPECT_NE(display->footer()->fewerButton(), nullptr) << "the display test counts faults";
    const QPointer<InteractiveTestFrame> keyboard = m_screen.openTest(InteractiveTestId::keyboard);
    EXPECT_NE(qobject_cast<KeyboardTestPage*>(keyboard->body()), nullptr);
    EXPECT_EQ(keyboard->footer()->fewerButton(), nullptr);
    const QPointer<InteractiveTestFrame> touchpad = m_screen.openTest(InteractiveTestId::touchpad);
    EXPECT_NE(qobject_cast<TouchpadTestPage*>(touchpad->body()), nullptr);
}

TEST_F(InteractiveTestFrameTest, ATestOpenedInPlaceOfAnotherKeepsTheWindow)
{
    const QPointer<InteractiveTestFrame> first = m_screen.openTest(InteractiveTestId::ports);
    const QPointer<InteractiveTestFrame> second = m_screen.openTest(InteractiveTestId::network);
    ASSERT_TRUE(TestScreen::waitUntilGone(first));
    EXPECT_TRUE(m_screen.window.isFullScreen());
    EXPECT_EQ(g_suppressed, (std::vector<std::int32_t> { 1, 1 }));
}

// The footer's verdicts, as the hub and the quick scan read them.
class TestResultFooterTest : public InteractiveTestFrameTest { };

TEST_F(TestResultFooterTest, RecordsTheTrimmedNoteAndTheCountOfTheDisplayOnly)
{
    const struct {
        InteractiveTestId id;
        std::int64_t stored;
    } cases[] = { { InteractiveTestId::display, 3 }, { InteractiveTestId::keyboard, 0 }, { InteractiveTestId::ports, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.id).toStdString());
        const QPointer<InteractiveTestFrame> frame = m_screen.openTest(c.id);
        TestResultFooter* footer = frame->footer();
        EXPECT_FALSE(footer->problemMode());
        footer->hasProblemButton()->click();
        EXPECT_TRUE(footer->problemMode());
        if (footer->moreButton() != nullptr) {
            EXPECT_FALSE(footer->fewerButton()->isEnabled()) << "no fewer than 0";
            for (int i = 0; i < 4; ++i) {
                footer->moreButton()->click();
            }
            footer->fewerButton()->click();
            EXPECT_EQ(footer->countLabel()->text(), u"3"_s);
        }
        footer->noteField()->setText(u"   "_s);
        footer->recordProblemButton()->click();
        EXPECT_EQ(
            m_screen.results().value().resultOf(c.id), (InteractiveTestResult { TestVerdict::failed, QString(), c.stored }));
        ASSERT_TRUE(TestScreen::waitUntilGone(frame));
    }
}

TEST_F(TestResultFooterTest, AFaultyTestOpensAgainWithItsProblemAWorkingOneAfresh)
{
    recordInteractiveResult(m_screen.results(), InteractiveTestId::display, 2, u"dead pixel top left"_s, TestVerdict::failed);
    recordInteractiveResult(m_screen.results(), InteractiveTestId::touchpad, 0, u"was sticky once"_s, TestVerdict::passed);

    const QPointer<InteractiveTestFrame> display = m_screen.openTest(InteractiveTestId::display);
    TestResultFooter* footer = display->footer();
    EXPECT_TRUE(footer->problemMode());
    EXPECT_TRUE(footer->noteField()->isVisible());
    EXPECT_EQ(footer->noteField()->text(), u"dead pixel top left"_s);
    EXPECT_FALSE(footer->noteField()->hasSelectedText());
    EXPECT_EQ(footer->count(), 2);
    EXPECT_TRUE(footer->fewerButton()->isEnabled());
    // "Go back" keeps what was there; "Works fine" records it with the new verdict.
    footer->goBackButton()->click();
    EXPECT_FALSE(footer->problemMode());
    footer->worksFineButton()->click();
    EXPECT_EQ(m_screen.results().value().resultOf(InteractiveTestId::display),
        (InteractiveTestResult { TestVerdict::passed, u"dead pixel top left"_s, 2 }));
    ASSERT_TRUE(TestScreen::waitUntilGone(display));

    const QPointer<InteractiveTestFrame> touchpad = m_screen.openTest(InteractiveTestId::touchpad);
    EXPECT_FALSE(touchpad->footer()->problemMode());
    EXPECT_TRUE(touchpad->footer()->noteField()->text().isEmpty());
    EXPECT_FALSE(touchpad->footer()->noteField()->isVisible());
}

TEST_F(TestResultFooterTest, AProblemNoteTakesTheKeysAwayFromTheKeyboardTest)
{
    const QPointer<InteractiveTestFrame> frame = m_screen.openTest(InteractiveTestId::keyboard);
    auto* keyboard = static_cast<KeyboardTestPage*>(frame->body());
    keyboard->setNativeKeyCodes(NativeKeyCodes::x11);
    frame->footer()->hasProblemButton()->click();
    EXPECT_EQ(QApplication::focusWidget(), frame->footer()->noteField());
    // "a" on an X11 keyboard, typed into the note instead of tested.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, u"a"_s);
    EXPECT_TRUE(m_screen.sendKey(press));
    EXPECT_EQ(frame->footer()->noteField()->text(), u"a"_s);
    EXPECT_EQ(keyboard->state().keysLeft(), 76);
    // Escape from the note still leaves the test.
    QKeyEvent key = escape();
    EXPECT_TRUE(m_screen.sendKey(key));
    EXPECT_EQ(m_screen.locations(), QStringList { u"/tests"_s });
}

} // namespace
} // namespace brenvik
