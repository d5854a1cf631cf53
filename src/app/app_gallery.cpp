#include "app/app_gallery.h"

#include <QWidget>

namespace brenvik {

void registerAppGallery(GalleryRegistry& registry)
{
    // Below 1200 px the navigation rail shows icons only.
    registry.add(QStringLiteral("shell-collapsed"), [](GalleryFrame& frame) {
        frame.window().resize(1199, 820);
        frame.settle();
        frame.saveWidget(frame.window(), QStringLiteral("shell-collapsed"));
    });
}

} // namespace brenvik
