#pragma once

#include "overlay_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brenvik::native {

// Command ids of the context menu; an opacity choice v is kOpacityCommandBase + v.
enum OverlayMenuCommand : std::int32_t {
    openProgramCommand = 1,
    switchUnitCommand = 2,
    hideCommand = 3,
    kOpacityCommandBase = 100,
};

inline constexpr std::array<std::int32_t, 5> kOpacityChoices { 100, 90, 80, 70, 60 };

struct OverlayMenuItem {
    enum class Kind { command, submenu, separator };
    Kind kind = Kind::command;
    std::int32_t id = 0;
    std::u16string text;
    bool checked = false;
};

// The context menu as it opens: its items in order, the opacity submenu's
// items, and whether it opens mirrored.
struct OverlayMenu {
    std::vector<OverlayMenuItem> items;
    std::vector<OverlayMenuItem> opacityItems;
    bool rightToLeft = false;
};

OverlayMenu overlayMenu(const OverlayState& state);

// What the window does after the state took a menu choice.
enum class MenuFollowUp { nothing, bringMainWindowToFront, closeWindow, redraw };

// Records the choice `command` (0 when the menu was dismissed) in the state.
MenuFollowUp applyMenuCommand(OverlayState& state, std::int32_t command);

} // namespace brenvik::native
