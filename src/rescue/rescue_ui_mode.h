#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "rescue/display_handoff.h"

#include <QString>

namespace brenvik {

// Which half of the rescue kit is shown.
enum class RescueUiMode { backup, restore };
QString toString(RescueUiMode mode);

// The rescue kit's mode: restore after a graphics-driver hand-off (the kit
// then shows its outcome), else backup; afterwards only the page's switch
// changes it, and it lasts as long as the container.
using RescueUiModeNotifier = ValueHolder<RescueUiMode>;

inline const HolderDef<RescueUiModeNotifier> rescueUiModeHolder { "rescueUiMode", [](AppContainer& container) {
    const bool handedOff = container.read(rescueHandoffResultHolder).value().has_value();
    return std::make_unique<RescueUiModeNotifier>(handedOff ? RescueUiMode::restore : RescueUiMode::backup);
} };

} // namespace brenvik
