#pragma once

#include "ui_kit/ui/gallery_scene.h"

namespace brenvik {

// The stress pages in the states no route shows by itself: without a
// sensor, during a run and with each verdict, played through on scripted
// sensors and a manual clock.
void registerStressGallery(GalleryRegistry& registry);

} // namespace brenvik
