#pragma once

#include "scan/disk_verdict.h"
#include "scan/storage_info.h"

#include <QString>

namespace brenvik {

class AppLocalizations;

// "Mechanical HDD", "SSD", "SCM" or "Unspecified" in the catalogue's language.
QString mediaKindLabel(MediaKind kind, const AppLocalizations& catalogue);

// The verdict as the storage page and the reports word it.
QString diskVerdictLabel(DiskVerdict verdict, const AppLocalizations& catalogue);

} // namespace brenvik
