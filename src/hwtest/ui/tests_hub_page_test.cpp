#include "hwtest/ui/hwtest_ui_test_support.h"
#include "hwtest/ui/tests_hub_page.h"
#include "testing/test_support.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::TestScreen;

const QColor kAccent(0x0E, 0x74, 0x90);
const QColor kSlate(0x64, 0x74, 0x8B);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kRed(0xDC, 0x26, 0x26);

class TestsHubPageTest : public ::testing::Test {
protected:
    TestsHubPage* openHub()
    {
        m_screen.router.go(u"/tests"_s);
        auto* hub = new TestsHubPage(m_screen.container, &m_screen.window);
        m_screen.window.layout()->addWidget(hub);
        hub->show();
        return hub;
    }

    TestScreen m_screen;
};

TEST_F(TestsHubPageTest, AtStartNothingIsTestedAndThereIsNothingToReset)
{
    TestsHubPage* hub = openHub();
    EXPECT_EQ(hub->summaryText(), u"Start with the display and work down the list — record your verdict after each test"_s);
    EXPECT_EQ(hub->summaryIcon()->icon(), Icon::pendingActions);
    EXPECT_EQ(hub->summaryIcon()->color(), kAccent);
    EXPECT_FALSE(hub->resetButton()->isEnabled());
    ASSERT_EQ(hub->tiles().size(), 7);
    const QStringList descriptions = { u"Dead pixels · backlight bleed · gradient · ghosting"_s,
        u"Press every key — it turns green when it works"_s, u"Buttons · wheel · drawing area"_s,
        u"Left/right channels · frequency sweep · recording"_s, u"Live preview and black-image detection"_s,
        u"Plug a USB drive into each port in turn"_s, u"Wi-Fi/Ethernet · signal strength · internet test"_s };
    for (qsizetype i = 0; i < hub->tiles().size(); ++i) {
        const InteractiveTestTile* tile = hub->tiles()[i];
        EXPECT_EQ(tile->testId(), kInteractiveTestIds[std::size_t(i)]);
        EXPECT_EQ(tile->subtitle(), descriptions[i]);
        EXPECT_EQ(tile->verdictChip()->label(), u"Not tested"_s);
        EXPECT_EQ(tile->verdictChip()->color(), kSlate);
        EXPECT_EQ(tile->problemCountLabel(), nullptr);
    }
}

TEST_F(TestsHubPageTest, FollowsEveryVerdictAndResetsAtOnce)
{
    TestsHubPage* hub = openHub();
    recordInteractiveResult(m_screen.results(), InteractiveTestId::keyboard, 0, QString(), TestVerdict::passed);
    EXPECT_EQ(hub->summaryText(), u"1 of 7 tests done"_s);
    EXPECT_TRUE(hub->resetButton()->isEnabled());
    EXPECT_EQ(hub->tiles()[1]->verdictChip()->label(), u"Working"_s);
    EXPECT_EQ(hub->tiles()[1]->verdictChip()->color(), kGreen);

    recordInteractiveResult(m_screen.results(), InteractiveTestId::display, 2, u"dead pixel, top left"_s, TestVerdict::failed);
    const InteractiveTestTile* display = hub->tiles()[0];
    EXPECT_EQ(display->subtitle(), u"dead pixel, top left"_s);
    ASSERT_NE(display->problemCountLabel(), nullptr);
    EXPECT_EQ(display->problemCountLabel()->screenText(), u"⚠ 2"_s);
    EXPECT_EQ(display->verdictChip()->label(), u"Faulty"_s);
    EXPECT_EQ(display->verdictChip()->color(), kRed);
    EXPECT_EQ(hub->summaryText(), u"2 of 7 tests done · 1 with problems"_s);
    EXPECT_EQ(hub->summaryIcon()->color(), kRed);

    // The count shows whatever the verdict.
    recordInteractiveResult(m_screen.results(), InteractiveTestId::display, 2, QString(), TestVerdict::passed);
    ASSERT_NE(hub->tiles()[0]->problemCountLabel(), nullptr);
    EXPECT_EQ(hub->tiles()[0]->subtitle(), u"Dead pixels · backlight bleed · gradient · ghosting"_s);

    for (const InteractiveTestId id : kInteractiveTestIds) {
        recordInteractiveResult(m_screen.results(), id, 0, QString(), TestVerdict::passed);
    }
    EXPECT_EQ(hub->summaryIcon()->icon(), Icon::taskAlt) << "all seven done";
    EXPECT_EQ(hub->summaryIcon()->color(), kAccent);

    hub->resetButton()->click();
    EXPECT_TRUE(m_screen.results().value().results.empty());
    EXPECT_FALSE(hub->resetButton()->isEnabled());
    EXPECT_EQ(hub->summaryText(), u"Start with the display and work down the list — record your verdict after each test"_s);
    EXPECT_EQ(hub->tiles()[0]->problemCountLabel(), nullptr);
    EXPECT_EQ(hub->tiles()[1]->verdictChip()->label(), u"Not tested"_s);
    EXPECT_EQ(hub->summaryIcon()->icon(), Icon::pendingActions);
}

TEST_F(TestsHubPageTest, ATileOpensItsTestOverTheHub)
{
    TestsHubPage* hub = openHub();
    QTest::mouseClick(hub->tiles()[2], Qt::LeftButton);
    EXPECT_EQ(m_screen.locations(), (QStringList { u"/tests"_s, u"/tests/touchpad"_s }));
    m_screen.router.pop();
    hub->tiles()[6]->setFocus();
    QTest::keyClick(hub->tiles()[6], Qt::Key_Return);
    EXPECT_EQ(m_screen.locations(), (QStringList { u"/tests"_s, u"/tests/network"_s }));
}

} // namespace
} // namespace brenvik
