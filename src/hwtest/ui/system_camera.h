#pragma once

#include "hwtest/camera_test_session.h"

#include <QString>

#include <memory>

namespace brenvik {

// The machine's cameras on Qt Multimedia; pictures are written into `folder`.
std::shared_ptr<CameraFacility> makeSystemCameraFacility(QString folder);

} // namespace brenvik
