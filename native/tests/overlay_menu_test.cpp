#include "overlay_menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::native {
namespace {

using Kind = OverlayMenuItem::Kind;

std::vector<std::int32_t> checkedIds(const OverlayMenu& menu)
{
    std::vector<std::int32_t> ids;
    for (const OverlayMenuItem& item : menu.opacityItems) {
        if (item.checked) {
            ids.push_back(item.id);
        }
    }
    return ids;
}

TEST(OverlayMenu, OpensWithTheCurrentTextsInTheirOrder)
{
    OverlayState state;
    state.applyStrings(u"Open Brenvik", u"Switch unit (Mbps ⇄ MB/s)", u"Background opacity", u"Hide meter", nullptr, false);
    const OverlayMenu menu = overlayMenu(state);
    ASSERT_EQ(menu.items.size(), 5u);
    EXPECT_EQ(menu.items[0].kind, Kind::command);
    EXPECT_EQ(menu.items[0].id, 1);
    EXPECT_EQ(menu.items[0].text, u"Open Brenvik");
    EXPECT_EQ(menu.items[1].id, 2);
    EXPECT_EQ(menu.items[1].text, u"Switch unit (Mbps ⇄ MB/s)");
    EXPECT_EQ(menu.items[2].kind, Kind::submenu);
    EXPECT_EQ(menu.items[2].text, u"Background opacity");
    EXPECT_EQ(menu.items[3].kind, Kind::separator);
    EXPECT_EQ(menu.items[4].id, 3);
    EXPECT_EQ(menu.items[4].text, u"Hide meter");
    EXPECT_FALSE(menu.rightToLeft);

    ASSERT_EQ(menu.opacityItems.size(), 5u);
    const std::u16string labels[] = { u"100%", u"90%", u"80%", u"70%", u"60%" };
    const std::int32_t ids[] = { 200, 190, 180, 170, 160 };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(menu.opacityItems[i].text, labels[i]);
        EXPECT_EQ(menu.opacityItems[i].id, ids[i]);
    }
    EXPECT_TRUE(checkedIds(menu).empty()) << "92 % is none of the choices";
    EXPECT_TRUE(overlayMenu(OverlayState {}).rightToLeft);
}

TEST(OverlayMenu, ChoosingAnOpacityMarksItNextTime)
{
    OverlayState state;
    EXPECT_EQ(applyMenuCommand(state, 170), MenuFollowUp::redraw);
    EXPECT_EQ(state.opacityPercent, 70);
    EXPECT_EQ(state.eventBits, static_cast<std::uint32_t>(opacityChosen));
    EXPECT_EQ(checkedIds(overlayMenu(state)), std::vector<std::int32_t> { 170 });
}

TEST(OverlayMenu, EachChoiceSetsItsEventAndFollowUp)
{
    struct Case {
        std::int32_t command;
        std::uint32_t bits;
        MenuFollowUp followUp;
    };
    const Case cases[] = {
        { 0, 0, MenuFollowUp::nothing }, // dismissed
        { 1, 0, MenuFollowUp::bringMainWindowToFront },
        { 2, unitSwitchChosen, MenuFollowUp::nothing },
        { 3, hideChosen, MenuFollowUp::closeWindow },
        { 200, opacityChosen, MenuFollowUp::redraw },
        { 160, opacityChosen, MenuFollowUp::redraw },
        { 100, 0, MenuFollowUp::nothing },
        { 201, 0, MenuFollowUp::nothing },
        { 4, 0, MenuFollowUp::nothing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        OverlayState state;
        EXPECT_EQ(applyMenuCommand(state, c.command), c.followUp);
        EXPECT_EQ(state.eventBits, c.bits);
        EXPECT_EQ(state.opacityPercent, c.bits == opacityChosen ? c.command - 100 : 92);
    }

    OverlayState state;
    applyMenuCommand(state, 2);
    applyMenuCommand(state, 180);
    EXPECT_EQ(state.takeEvents(), 10u) << "choices add up until they are taken";
}

} // namespace
} // namespace brenvik::native
