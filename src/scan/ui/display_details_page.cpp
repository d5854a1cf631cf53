#include "scan/ui/display_details_page.h"

#include "scan/display_view_model.h"
#include "scan/ui/detail_parts.h"
#include "scan/ui/detail_tiles.h"
#include "ui_kit/ui/card_grid.h"

namespace brenvik {

namespace {

constexpr int kGroupGap = 6;

// Sets one adapter's or panel's tiles apart from the next.
QWidget* groupGap()
{
    auto* gap = new QWidget;
    gap->setFixedHeight(kGroupGap);
    return gap;
}

} // namespace

DisplayDetailsPage::DisplayDetailsPage(AppContainer& container, QWidget* parent)
    : DetailsScaffold<QuickScanNotifier>(container, quickScanHolder, &AppLocalizations::displayPageTitle, HelpTopic::display,
          [](QWidget* context, AppContainer&, const DeviceSnapshot& snapshot) { return buildBody(context, snapshot); }, parent)
{
}

QList<QWidget*> DisplayDetailsPage::buildBody(QWidget* context, const DeviceSnapshot& snapshot)
{
    const AppLocalizations& l = localizationOf(context);
    const DisplayDetails details = displayDetails(l, snapshot.display, snapshot.system.isLaptop);
    QList<QWidget*> parts;
    // Each adapter's and each panel's tiles side by side.
    for (const auto& group : details.adapters) {
        parts << new CardGrid(makeValueTiles(group), nullptr, kWideTileWidth) << groupGap();
    }
    for (const auto& group : details.panels) {
        parts << new CardGrid(makeValueTiles(group), nullptr, kWideTileWidth) << groupGap();
    }
    if (!details.noPanelsText.isEmpty()) {
        parts << makeEmptyText(details.noPanelsText);
    }
    // At its own width at the leading edge, like the buttons of the other device pages.
    parts << makeWrapRow({makeRouteButton(l.graphicsStressTest(), Icon::speed, QStringLiteral("/details/display/stress"))});
    return parts;
}

} // namespace brenvik
