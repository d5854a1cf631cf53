#pragma once

#include "scan/storage_info.h"

#include <QString>

namespace brenvik {

class AppLocalizations;

// "Mechanical HDD", "SSD", "SCM" or "Unspecified" in the catalogue's language.
QString mediaKindLabel(MediaKind kind, const AppLocalizations& catalogue);

} // namespace brenvik
