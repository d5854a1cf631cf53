#include "programs/ui/bsod_analyzer_page.h"
#include "programs/ui/drivers_updates_page.h"
#include "programs/ui/removed_apps_page.h"
#include "programs/ui/startup_programs_page.h"
#include "programs/ui/uninstall_apps_page.h"
#include "programs/ui/win11_readiness_page.h"
#include "ui_kit/ui/page_registry.h"

namespace brenvik {

void registerProgramsPages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/details/startup"),
                 [](const PageContext& context) { return new StartupProgramsPage(context.container); });
    registry.add(QStringLiteral("/details/updates"),
                 [](const PageContext& context) { return new DriversUpdatesPage(context.container); });
    registry.add(QStringLiteral("/details/bsod"),
                 [](const PageContext& context) { return new BsodAnalyzerPage(context.container); });
    registry.add(QStringLiteral("/details/win11"),
                 [](const PageContext& context) { return new Win11ReadinessPage(context.container); });
    registry.add(QStringLiteral("/details/uninstaller"),
                 [](const PageContext& context) { return new UninstallAppsPage(context.container); });
    registry.add(QStringLiteral("/details/removed-apps"),
                 [](const PageContext& context) { return new RemovedAppsPage(context.container); });
}

} // namespace brenvik
