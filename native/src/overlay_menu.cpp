#include "overlay_menu.h"

namespace brenvik::native {

namespace {

std::u16string percentLabel(std::int32_t percent)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + percent % 10));
        percent /= 10;
    } while (percent > 0);
    return digits + u"%";
}

} // namespace

OverlayMenu overlayMenu(const OverlayState& state)
{
    using Kind = OverlayMenuItem::Kind;
    OverlayMenu menu;
    menu.rightToLeft = state.rightToLeft;
    for (const std::int32_t percent : kOpacityChoices) {
        menu.opacityItems.push_back(OverlayMenuItem {
            Kind::command, kOpacityCommandBase + percent, percentLabel(percent), percent == state.opacityPercent });
    }
    menu.items = {
        { Kind::command, openProgramCommand, state.openText.str(), false },
        { Kind::command, switchUnitCommand, state.switchUnitText.str(), false },
        { Kind::submenu, 0, state.opacityText.str(), false },
        { Kind::separator, 0, {}, false },
        { Kind::command, hideCommand, state.hideText.str(), false },
    };
    return menu;
}

MenuFollowUp applyMenuCommand(OverlayState& state, std::int32_t command)
{
    switch (command) {
    case openProgramCommand:
        return MenuFollowUp::bringMainWindowToFront;
    case switchUnitCommand:
        state.eventBits |= unitSwitchChosen;
        return MenuFollowUp::nothing;
    case hideCommand:
        state.eventBits |= hideChosen;
        return MenuFollowUp::closeWindow;
    default:
        break;
    }
    if (command > kOpacityCommandBase && command <= kOpacityCommandBase + 100) {
        state.eventBits |= opacityChosen;
        state.opacityPercent = command - kOpacityCommandBase;
        return MenuFollowUp::redraw;
    }
    return MenuFollowUp::nothing;
}

} // namespace brenvik::native
