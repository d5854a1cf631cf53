#include "base/app_router.h"
#include "ui_kit/ui/gallery_scene.h"

namespace brenvik {

// The dashboard and the device pages of every machine profile, after a real
// scan of it.
void registerScanGallery(GalleryRegistry& registry)
{
    registry.addPerMachine(QStringLiteral("dashboard"), [](GalleryFrame& frame) { frame.saveWindow(QStringLiteral("dashboard")); });
    for (const char* page : { "system", "cpu", "memory", "storage", "battery", "display" }) {
        const QString name = QStringLiteral("details-") + QLatin1String(page);
        registry.addPerMachine(name, [page, name](GalleryFrame& frame) {
            frame.router().push(QStringLiteral("/details/") + QLatin1String(page));
            frame.settle();
            frame.saveWindow(name);
        });
    }
}

} // namespace brenvik
