#include "scan/ui/battery_details_page.h"
#include "scan/ui/display_details_page.h"
#include "scan/ui/quick_scan_page.h"
#include "ui_kit/ui/page_registry.h"

namespace brenvik {

void registerScanPages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/"), [](const PageContext& context) { return new QuickScanPage(context.container); });
    registry.add(QStringLiteral("/details/battery"),
                 [](const PageContext& context) { return new BatteryDetailsPage(context.container); });
    registry.add(QStringLiteral("/details/display"),
                 [](const PageContext& context) { return new DisplayDetailsPage(context.container); });
}

} // namespace brenvik
