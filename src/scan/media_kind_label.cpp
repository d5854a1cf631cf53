#include "scan/media_kind_label.h"

#include "app/app_localizations.h"

namespace brenvik {

QString mediaKindLabel(MediaKind kind, const AppLocalizations& catalogue)
{
    switch (kind) {
    case MediaKind::hdd:
        return catalogue.mediaKindHdd();
    case MediaKind::ssd:
        return catalogue.mediaKindSsd();
    case MediaKind::scm:
        return catalogue.mediaKindScm();
    case MediaKind::unspecified:
        break;
    }
    return catalogue.mediaKindUnspecified();
}

} // namespace brenvik
