#pragma once

#include "ui_kit/ui/page_registry.h"

namespace brenvik {

// The tests hub and the pages of the hands-on tests.
void registerHwtestPages(PageRegistry& registry);

} // namespace brenvik
