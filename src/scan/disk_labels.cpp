#include "scan/disk_labels.h"

#include "base/app_localizations.h"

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

DetailIcon diskIcon(const PhysicalDisk& disk)
{
    if (isExternalBus(disk.busTypeCode)) {
        return DetailIcon::externalDrive;
    }
    return disk.mediaKind == MediaKind::hdd ? DetailIcon::hardDisk : DetailIcon::disk;
}

QString diskVerdictLabel(DiskVerdict verdict, const AppLocalizations& catalogue)
{
    switch (verdict) {
    case DiskVerdict::healthy:
        return catalogue.diskVerdictHealthy();
    case DiskVerdict::slow:
        return catalogue.diskVerdictSlow();
    case DiskVerdict::warning:
        return catalogue.diskVerdictWarning();
    case DiskVerdict::failing:
        return catalogue.diskVerdictFailing();
    case DiskVerdict::unmeasured:
        break;
    }
    return catalogue.diskVerdictUnmeasured();
}

} // namespace brenvik
