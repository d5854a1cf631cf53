#include "scan/ui/system_details_page.h"

#include "base/app_theme.h"
#include "scan/system_view_model.h"
#include "scan/ui/detail_parts.h"
#include "system/system_query_service.h"
#include "system/ui/question_dialog.h"
#include "system/ui/system_tools_card.h"
#include "ui_kit/ui/card_grid.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

namespace brenvik {

namespace {

Icon iconOf(SystemRowKind kind, bool laptop)
{
    switch (kind) {
    case SystemRowKind::manufacturer:
        return Icon::business;
    case SystemRowKind::model:
        return laptop ? Icon::laptop : Icon::desktopWindows;
    case SystemRowKind::familyFormFactor:
        return Icon::category;
    case SystemRowKind::motherboard:
        return Icon::developerBoard;
    case SystemRowKind::bios:
        return Icon::settingsApplications;
    case SystemRowKind::operatingSystem:
        return Icon::window;
    case SystemRowKind::installDate:
        return Icon::event;
    case SystemRowKind::uptime:
        return Icon::schedule;
    case SystemRowKind::license:
        return Icon::vpnKey;
    case SystemRowKind::tpm:
        return Icon::security;
    case SystemRowKind::secureBoot:
        return Icon::shield;
    case SystemRowKind::lastBootTime:
        break;
    }
    return Icon::timer;
}

} // namespace

QList<QWidget*> systemDetailsBody(QWidget* context, AppContainer& container, const DeviceSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(context);
    const SystemDetails details = systemDetails(snapshot.system, l);
    QList<QWidget*> parts;
    // Short values: two or three tiles a row rather than one page-wide tile each.
    auto* tiles = new CardGrid({}, nullptr, kWideTileWidth);
    for (const auto& row : details.rows) {
        std::optional<QColor> accent = row.accent;
        if (row.kind == SystemRowKind::license && details.licenseNeedsAttention) {
            accent = currentAppTheme().scheme.error;
        }
        tiles->addTile(new ValueTile(row.label, row.value, iconOf(row.kind, snapshot.system.isLaptop), row.note, accent, true));
    }
    parts << tiles;
    parts << makeWrapRow({makeRouteButton(l.systemCheckDrivers(), Icon::systemUpdate, QStringLiteral("/details/updates")),
                          makeRouteButton(l.systemWin11Readiness(), Icon::upgrade, QStringLiteral("/details/win11"))});
    parts << new SystemToolsCard(container.read(systemQueryServiceHolder), snapshot.system.firmwareType);
    return parts;
}

SystemDetailsPage::SystemDetailsPage(AppContainer& container, QWidget* parent)
    : DetailsScaffold(
          container, quickScanHolder, &AppLocalizations::helpTitleSystem, HelpTopic::system,
          systemDetailsBody, parent)
{
}

} // namespace brenvik
