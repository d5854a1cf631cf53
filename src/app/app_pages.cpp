#include "app/app_pages.h"

#include "app/settings_page.h"

namespace brenvik {

void registerAppPages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/settings"), [](const PageContext& context) { return new SettingsPage(context.container); });
}

} // namespace brenvik
