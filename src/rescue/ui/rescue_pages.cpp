#include "base/app_localizations.h"
#include "rescue/ui/capacity_test_page.h"
#include "rescue/ui/usb_repair_page.h"
#include "rescue/ui/rescue_backup_cards.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/page_registry.h"

#include <QVBoxLayout>

namespace brenvik {

namespace {

// The rescue kit's backup until the kit's own frame with its restore mode exists.
QWidget* rescueKitPage(AppContainer& container)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new AppBar(&AppLocalizations::railRescueKit, page);
    bar->addBackButton();
    bar->addAction(new ScreenHelpButton(HelpTopic::rescue));
    column->addWidget(bar);
    auto* body = new PageColumn(page, 1000, 20);
    body->column()->addWidget(new RescueBackupContent(container, body->content()));
    body->column()->addStretch();
    column->addWidget(body, 1);
    return page;
}

} // namespace

void registerRescuePages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/details/usb-repair"), [](const PageContext& context) { return new UsbRepairPage(context.container); });
    registry.add(QStringLiteral("/details/usb-repair/capacity-test"),
        [](const PageContext& context) { return new CapacityTestPage(context.container); });
    registry.add(QStringLiteral("/details/rescue-kit"), [](const PageContext& context) { return rescueKitPage(context.container); });
}

} // namespace brenvik
