#pragma once

#include "scan/detail_icon.h"
#include "scan/disk_verdict.h"
#include "scan/storage_info.h"

#include <QString>

namespace brenvik {

class AppLocalizations;

// "Mechanical HDD", "SSD", "SCM" or "Unspecified" in the catalogue's language.
QString mediaKindLabel(MediaKind kind, const AppLocalizations& catalogue);

// What a disk's icon shows: a USB or card drive, a spinning disk, or a drive
// of flash memory (or one of unknown kind).
DetailIcon diskIcon(const PhysicalDisk& disk);

// The verdict as the storage page and the reports word it.
QString diskVerdictLabel(DiskVerdict verdict, const AppLocalizations& catalogue);

} // namespace brenvik
