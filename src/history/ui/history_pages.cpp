#include "history/ui/comparison_page.h"
#include "history/ui/device_history_page.h"
#include "history/ui/history_page.h"
#include "history/ui/replaced_parts_page.h"
#include "ui_kit/ui/page_registry.h"

namespace brenvik {

void registerHistoryPages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/history"), [](const PageContext& context) { return new HistoryPage(context.container); });
    registry.add(QStringLiteral("/history/:deviceId"), [](const PageContext& context) {
        return new DeviceHistoryPage(context.container, context.match.params.value(QStringLiteral("deviceId")));
    });
    registry.add(QStringLiteral("/history/:deviceId/compare"), [](const PageContext& context) {
        return new ComparisonPage(context.container, context.match.params.value(QStringLiteral("deviceId")));
    });
    registry.add(QStringLiteral("/details/parts"), [](const PageContext& context) { return new ReplacedPartsPage(context.container); });
}

} // namespace brenvik
