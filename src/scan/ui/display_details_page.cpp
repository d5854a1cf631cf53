#include "scan/ui/display_details_page.h"

#include "app/app_router.h"
#include "scan/display_view_model.h"
#include "scan/ui/detail_tiles.h"
#include "ui_kit/ui/screen_text.h"

#include <QPushButton>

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
    const DisplayDetails details = displayDetails(l, snapshot.display);
    QList<QWidget*> parts;
    for (const auto& group : details.adapters) {
        parts << makeValueTiles(group, true) << groupGap();
    }
    for (const auto& group : details.panels) {
        parts << makeValueTiles(group, true) << groupGap();
    }
    if (!details.noPanelsText.isEmpty()) {
        ScreenLabel* none = makeLabel(details.noPanelsText, TextStyle::secondary);
        none->setAlignment(Qt::AlignCenter);
        parts << none;
    }
    auto* stress = new QPushButton(l.graphicsStressTest());
    setButtonIcon(stress, Icon::speed, ThemeColor::primary);
    QObject::connect(stress, &QPushButton::clicked, stress,
                     [stress] { routerOf(stress).push(QStringLiteral("/details/display/stress")); });
    parts << stress;
    return parts;
}

} // namespace brenvik
