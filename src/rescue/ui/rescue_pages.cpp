#include "rescue/ui/capacity_test_page.h"
#include "rescue/ui/rescue_hub_page.h"
#include "rescue/ui/usb_repair_page.h"
#include "ui_kit/ui/page_registry.h"

namespace brenvik {

void registerRescuePages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/details/usb-repair"), [](const PageContext& context) { return new UsbRepairPage(context.container); });
    registry.add(QStringLiteral("/details/usb-repair/capacity-test"),
        [](const PageContext& context) { return new CapacityTestPage(context.container); });
    registry.add(QStringLiteral("/details/rescue-kit"), [](const PageContext& context) { return new RescueHubPage(context.container); });
}

} // namespace brenvik
