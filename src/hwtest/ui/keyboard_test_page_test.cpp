#include "hwtest/key_usage.h"
#include "hwtest/keyboard_layout.h"
#include "hwtest/ui/hwtest_ui_test_support.h"
#include "hwtest/ui/keyboard_test_page.h"
#include "testing/test_support.h"
#include "ui_kit/ui/screen_text.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <map>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::TestScreen;

// X11 key codes as xev reports them.
constexpr quint32 kEscape = 9;
constexpr quint32 kA = 38;
constexpr quint32 kHome = 110;
constexpr quint32 kKeypad5 = 84;
constexpr quint32 kLeftWin = 133;
constexpr quint32 kTab = 23;

class KeyboardTestPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = m_screen.openTest(InteractiveTestId::keyboard);
        m_page = static_cast<KeyboardTestPage*>(m_frame->body());
        m_page->setNativeKeyCodes(NativeKeyCodes::x11);
        ASSERT_EQ(QApplication::focusWidget(), m_page);
    }

    // Sends the key as the keyboard would, to whatever has the focus;
    // answers whether something took it.
    bool key(QEvent::Type type, quint32 nativeCode, bool autoRepeat = false)
    {
        const Qt::Key qtKey = nativeCode == kEscape ? Qt::Key_Escape : Qt::Key_unknown;
        QKeyEvent event(type, qtKey, Qt::NoModifier, nativeCode, 0, 0, QString(), autoRepeat);
        return m_screen.sendKey(event);
    }

    void press(quint32 nativeCode)
    {
        key(QEvent::KeyPress, nativeCode);
        key(QEvent::KeyRelease, nativeCode);
    }

    QString progress() const { return m_page->progressLabel()->screenText(); }

    TestScreen m_screen;
    QPointer<InteractiveTestFrame> m_frame;
    KeyboardTestPage* m_page = nullptr;
};

TEST_F(KeyboardTestPageTest, AKeyCountsOnceWhileHeldAndKeysOutsideTheCountChangeNothing)
{
    EXPECT_EQ(progress(), u"76 of 76 left"_s);
    EXPECT_TRUE(key(QEvent::KeyPress, kA));
    EXPECT_EQ(progress(), u"75 of 76 left"_s);
    EXPECT_TRUE(m_page->state().held().contains(0x04));
    EXPECT_TRUE(key(QEvent::KeyPress, kA, true));
    EXPECT_TRUE(key(QEvent::KeyRelease, kA));
    EXPECT_FALSE(m_page->state().held().contains(0x04));

    for (const quint32 outside : { kHome, kKeypad5, kLeftWin }) {
        press(outside);
    }
    EXPECT_EQ(progress(), u"75 of 76 left"_s);
    EXPECT_EQ(m_page->state().capState(keyboardLayout()[5][2]), KeyCapState::intercepted) << "Win stays blue-grey";

    // Tab is a key to test, not a move of the focus.
    press(kTab);
    EXPECT_EQ(QApplication::focusWidget(), m_page);
    EXPECT_EQ(progress(), u"74 of 76 left"_s);
}

TEST_F(KeyboardTestPageTest, TheFirstEscapeIsTestedTheSecondLeaves)
{
    EXPECT_EQ(m_page->escapeNote()->screenText(), u"Esc: the first press tests it, the next one exits the test"_s);
    press(kEscape);
    EXPECT_EQ(m_page->escapeNote()->screenText(), u"Press Esc again to exit"_s);
    EXPECT_EQ(m_screen.locations(), (QStringList { u"/tests"_s, u"/tests/keyboard"_s }));
    EXPECT_TRUE(key(QEvent::KeyPress, kEscape)) << "the frame takes it";
    EXPECT_EQ(m_screen.locations(), QStringList { u"/tests"_s });
}

TEST_F(KeyboardTestPageTest, HoldingTheFirstEscapeUntilItRepeatsLeaves)
{
    key(QEvent::KeyPress, kEscape);
    EXPECT_EQ(m_screen.locations().size(), 2);
    key(QEvent::KeyPress, kEscape, true);
    EXPECT_EQ(m_screen.locations(), QStringList { u"/tests"_s });
}

TEST_F(KeyboardTestPageTest, EveryTestableKeyPressedIsAllDone)
{
    // The X11 code of each usage, found through the mapping itself and
    // checked against the layout: every testable key must have one.
    std::map<std::uint32_t, quint32> codeOf;
    for (quint32 code = 8; code < 256; ++code) {
        if (const auto usage = hidUsageOfNativeKey(NativeKeyCodes::x11, code); usage && *usage >> 16 == kKeyboardUsagePage) {
            codeOf.emplace(*usage & 0xFFFF, code);
        }
    }
    for (const std::uint32_t id : testableKeyIds()) {
        ASSERT_TRUE(codeOf.contains(id)) << "no X11 key gives usage " << id;
        if (id != 0x29) {
            press(codeOf[id]);
        }
    }
    EXPECT_EQ(progress(), u"1 of 76 left"_s);
    press(kEscape);
    EXPECT_EQ(progress(), u"All testable keys done ✓"_s);
    EXPECT_TRUE(m_page->progressLabel()->styleSheet().contains(u"#16a34a"_s, Qt::CaseInsensitive));
}

TEST_F(KeyboardTestPageTest, WindowsScanCodesNameTheSameKeys)
{
    m_page->setNativeKeyCodes(NativeKeyCodes::windows);
    // A, then the right Ctrl (E0 1D) and the left Shift.
    for (const quint32 code : { 0x1Eu, 0x11Du, 0x2Au }) {
        press(code);
    }
    EXPECT_EQ(m_page->state().tested(), (std::set<std::uint32_t> { 0x04, 0xE1, 0xE4 }));
}

} // namespace
} // namespace brenvik
