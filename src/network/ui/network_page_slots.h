#pragma once

#include "base/app_container.h"
#include "network/network_snapshot.h"

#include <QWidget>

#include <functional>

namespace brenvik {

// A card that another part of the network tools puts on the diagnostics
// page, made for the snapshot the page shows.
using NetworkCardFactory = std::function<QWidget*(AppContainer& container, const NetworkSnapshot& snapshot)>;

// The places the diagnostics page keeps for the cards of the other network
// tools; registerNetworkPages fills them. An empty place shows nothing.
struct NetworkPageSlots {
    // "Network speed now", after the ladder card.
    NetworkCardFactory speedNow;
    // The download speed test, after "Network speed now".
    NetworkCardFactory speedTest;
    // The saved and the nearby Wi-Fi networks, last; asked for only when the
    // snapshot has a wireless interface.
    NetworkCardFactory wifi;
};

} // namespace brenvik
