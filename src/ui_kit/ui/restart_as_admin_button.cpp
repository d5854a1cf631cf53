#include "ui_kit/ui/restart_as_admin_button.h"

#include "system/elevation.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

namespace brenvik {

RestartAsAdminButton::RestartAsAdminButton(QWidget* parent) : QPushButton(parent)
{
    setButtonIcon(this, Icon::adminPanelSettings, ThemeColor::primary);
    connect(this, &QPushButton::clicked, this, [] { relaunchElevated(); });
    onLanguageChange(this, [this] { setText(localizationOf(this).restartAsAdminLabel()); });
}

} // namespace brenvik
