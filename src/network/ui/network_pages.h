#pragma once

#include "ui_kit/ui/page_registry.h"

namespace brenvik {

// The network diagnostics page, with the cards of the other network tools in
// their places.
void registerNetworkPages(PageRegistry& registry);

} // namespace brenvik
