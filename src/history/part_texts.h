#pragma once

#include "scan/hardware_inventory.h"

#include <QString>

#include <vector>

namespace brenvik {

class AppLocalizations;

QString partKindLabel(PartKind kind, const AppLocalizations& catalogue);

// The labels in order, joined the way the language writes lists.
QString formatPartKinds(const std::vector<PartKind>& kinds, const AppLocalizations& catalogue);

// One line naming the part: maker and model, size or capacity, slot or date
// of manufacture and serial, as the kind has them, joined by " · ".
QString partDescription(const InventoryPart& part, const AppLocalizations& catalogue);

// The maker of a memory module: the JEDEC code many modules report in place
// of a name ("80CE…") read as the name; any other vendor text as written.
QString memoryMakerName(const QString& vendor);

} // namespace brenvik
