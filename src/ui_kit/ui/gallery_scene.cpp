#include "ui_kit/ui/gallery_scene.h"

namespace brenvik {

void GalleryRegistry::add(const QString& name, std::function<void(GalleryFrame&)> render)
{
    m_scenes.push_back(GalleryScene { name, GalleryScene::Run::perWindow, std::move(render) });
}

void GalleryRegistry::addPerMachine(const QString& name, std::function<void(GalleryFrame&)> render)
{
    m_scenes.push_back(GalleryScene { name, GalleryScene::Run::perMachine, std::move(render) });
}

} // namespace brenvik
