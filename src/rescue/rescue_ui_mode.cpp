#include "rescue/rescue_ui_mode.h"

#include "system/enum_names.h"

#include <array>
#include <string_view>

namespace brenvik {

namespace {

constexpr std::array<std::string_view, 2> kRescueUiModeNames { "backup", "restore" };

} // namespace

QString toString(RescueUiMode mode)
{
    return QStringLiteral("RescueUiMode.") + enumValueName(kRescueUiModeNames, mode);
}

} // namespace brenvik
