#include "network/ui/network_pages.h"

#include "network/ui/network_diagnostics_page.h"

namespace brenvik {

void registerNetworkPages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/details/network"),
        [](const PageContext& context) { return new NetworkDiagnosticsPage(context.container, NetworkPageSlots {}); });
}

} // namespace brenvik
