#pragma once

#include "base/app_localizations.h"
#include "rescue/driver_infs.h"

#include <QByteArray>

#include <stdexcept>

namespace brenvik::testing {

// The catalogues the restore's messages are read in.
inline const EnglishLocalizations kEnglish;
inline const ArabicLocalizations kArabic;

// Sealing stand-in: a marker before the bytes; anything else does not open,
// as a tampered sealed file would not.
inline PackageSealing markedSealing()
{
    return PackageSealing {
        [](const QByteArray& sealed) {
            if (!sealed.startsWith("SEAL")) {
                throw std::runtime_error("Authentication failed");
            }
            return sealed.mid(4);
        },
        [](const QByteArray& plain) { return QByteArray("SEAL") + plain; },
    };
}

} // namespace brenvik::testing
