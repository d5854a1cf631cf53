#pragma once

#include "scan/hardware_inventory.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace brenvik {

enum class PartChangeType { replaced, added, removed };

inline constexpr std::array<std::string_view, 3> kPartChangeTypeNames { "replaced", "added", "removed" };

struct PartChange {
    PartChangeType type = PartChangeType::replaced;
    // The earlier visit's part: set for replaced and removed.
    std::optional<InventoryPart> previous;
    // The later visit's part: set for replaced and added.
    std::optional<InventoryPart> current;

    bool operator==(const PartChange&) const = default;
};

struct PartsAuditResult {
    std::vector<PartChange> changes;
    // Kinds one of the visits had no usable identity for, each once, in the
    // order met. They are not changes.
    std::vector<PartKind> notCompared;

    bool hasChanges() const { return !changes.empty(); }

    bool operator==(const PartsAuditResult&) const = default;
};

// The parts changed between an earlier and a later visit. Missing parts,
// empty lists and missing identities end in `notCompared`, never in a change.
PartsAuditResult compareInventories(const HardwareInventory& previous, const HardwareInventory& current);

// What tells one part from another of its kind, for comparison only; none
// when the part carries too little to tell.
std::optional<QString> partIdentity(const InventoryPart& part);

// The serial in capitals without blanks, underscores, full stops and hyphens;
// none for a placeholder or when nothing is left.
std::optional<QString> normalizedSerial(const std::optional<QString>& serial);

} // namespace brenvik
