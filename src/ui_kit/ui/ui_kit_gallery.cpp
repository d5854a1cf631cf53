#include "ui_kit/help_topic.h"
#include "ui_kit/ui/gallery_scene.h"
#include "ui_kit/ui/help_sheet.h"

namespace brenvik {

// The help sheet of every topic.
void registerUiKitGallery(GalleryRegistry& registry)
{
    for (std::size_t i = 0; i < kHelpTopicNames.size(); ++i) {
        const auto topic = static_cast<HelpTopic>(i);
        const QString name = QStringLiteral("help-") + QLatin1String(kHelpTopicNames[i]);
        registry.add(name, [topic, name](GalleryFrame& frame) {
            HelpDialog sheet(topic, &frame.window());
            sheet.show();
            frame.settle();
            frame.saveWidget(sheet, name);
        });
    }
}

} // namespace brenvik
