#pragma once

#include "ui_kit/ui/page_registry.h"

namespace brenvik {

// The pages of the quick scan's device details.
void registerScanPages(PageRegistry& registry);

} // namespace brenvik
