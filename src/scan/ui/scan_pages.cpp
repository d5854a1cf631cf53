#include "scan/ui/scan_pages.h"

#include "scan/ui/battery_details_page.h"
#include "scan/ui/cpu_details_page.h"
#include "scan/ui/display_details_page.h"
#include "scan/ui/memory_details_page.h"
#include "scan/ui/quick_scan_page.h"
#include "scan/ui/storage_details_page.h"
#include "scan/ui/system_details_page.h"

namespace brenvik {

void registerScanPages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/"), [](const PageContext& context) { return new QuickScanPage(context.container); });
    registry.add(QStringLiteral("/details/system"),
                 [](const PageContext& context) { return new SystemDetailsPage(context.container); });
    registry.add(QStringLiteral("/details/cpu"), [](const PageContext& context) { return new CpuDetailsPage(context.container); });
    registry.add(QStringLiteral("/details/memory"),
                 [](const PageContext& context) { return new MemoryDetailsPage(context.container); });
    registry.add(QStringLiteral("/details/storage"),
                 [](const PageContext& context) { return new StorageDetailsPage(context.container); });
    registry.add(QStringLiteral("/details/battery"),
                 [](const PageContext& context) { return new BatteryDetailsPage(context.container); });
    registry.add(QStringLiteral("/details/display"),
                 [](const PageContext& context) { return new DisplayDetailsPage(context.container); });
}

} // namespace brenvik
