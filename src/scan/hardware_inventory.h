#pragma once

#include "base/json.h"
#include "scan/enum_names.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brenvik {

struct DeviceSnapshot;

enum class PartKind { board, cpu, memory, disk, panel, battery };

inline constexpr std::array<std::string_view, 6> kPartKindNames { "board", "cpu", "memory", "disk", "panel", "battery" };

// One identifiable part of a machine, compared between visits.
struct InventoryPart {
    PartKind kind = PartKind::board;
    QString slot;
    QString vendor;
    QString model;
    QString serial;
    std::optional<std::int64_t> bytes;
    std::optional<std::int64_t> designMWh;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> week;

    Json toJson() const;
    // None when the value is not an object or names no known kind; throws
    // FormatError for a field of the wrong type.
    static std::optional<InventoryPart> fromJson(const Json& value);

    bool operator==(const InventoryPart&) const = default;
};

struct HardwareInventory {
    std::optional<InventoryPart> board;
    std::vector<InventoryPart> disks;
    std::vector<InventoryPart> memory;
    std::optional<InventoryPart> panel;
    std::optional<InventoryPart> battery;

    Json toJson() const;
    static HardwareInventory fromJson(const Json& object);

    bool operator==(const HardwareInventory&) const = default;
};

// The parts of a list value; anything else gives none.
std::vector<InventoryPart> readInventoryPartList(const Json& value);

HardwareInventory buildHardwareInventory(const DeviceSnapshot& snapshot);

} // namespace brenvik
