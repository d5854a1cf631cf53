#pragma once

#include <QString>

namespace brenvik {

class GalleryFrame;

// The device rows of the gallery's recorded history.
struct GalleryHistory {
    // The machine the window scanned, with two earlier visits: memory and
    // battery differ, and the oldest was recorded before parts were.
    QString scannedDevice;
    // A machine whose older session's summary cannot be read.
    QString unreadableDevice;
    // A machine recorded without any session.
    QString deviceWithoutSessions;
    // A machine whose maker, model and customer are very long.
    QString longNamedDevice;
};

// Records the history into the window's own database, once per window, after
// the scan the window started has been saved; the pages that show history
// are told to read again.
GalleryHistory seedGalleryHistory(GalleryFrame& frame);

} // namespace brenvik
