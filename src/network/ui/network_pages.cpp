#include "network/ui/network_pages.h"

#include "hwtest/ui/interactive_test_frame.h"
#include "network/ui/network_diagnostics_page.h"
#include "network/ui/network_speed_card.h"
#include "network/ui/network_test_view.h"
#include "network/ui/speed_test_card.h"
#include "network/ui/wifi_section.h"

namespace brenvik {

void registerNetworkPages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/details/network"),
        [](const PageContext& context) {
            NetworkPageSlots cards;
            cards.speedNow = [](AppContainer& c, const NetworkSnapshot&) { return new NetworkSpeedCard(c); };
            cards.speedTest = [](AppContainer& c, const NetworkSnapshot&) { return new SpeedTestCard(c); };
            cards.wifi = [](AppContainer& c, const NetworkSnapshot&) { return new WifiSection(c); };
            return new NetworkDiagnosticsPage(context.container, std::move(cards));
        });
    registry.add(interactiveTestRoute(InteractiveTestId::network), [](const PageContext& context) {
        return new InteractiveTestFrame(context.container, InteractiveTestId::network, new NetworkTestView(context.container));
    });
}

} // namespace brenvik
