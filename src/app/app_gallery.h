#pragma once

#include "ui_kit/ui/gallery_scene.h"

namespace brenvik {

// The scenes of this folder (the shell with the collapsed rail).
void registerAppGallery(GalleryRegistry& registry);

// The gallery scenes of this folder and of every subsystem's ui library that is
// part of the build (the build generates its body).
void registerSubsystemGallery(GalleryRegistry& registry);

} // namespace brenvik
