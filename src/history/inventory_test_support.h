#pragma once

#include "history/parts_audit.h"
#include "scan/hardware_inventory.h"

#include <QString>

#include <cstdint>
#include <optional>

// Parts of a laptop, and changes between them, as the audit tests write them.
namespace brenvik::testing::inventory {

inline constexpr std::int64_t kGiB = std::int64_t { 1 } << 30;

inline InventoryPart board(const QString& serial)
{
    InventoryPart p;
    p.kind = PartKind::board;
    p.model = QStringLiteral("20N2S0B700");
    p.serial = serial;
    return p;
}

inline InventoryPart module(const QString& slot, const QString& serial, const QString& model = QStringLiteral("M471A1K43DB1-CWE"))
{
    InventoryPart p;
    p.kind = PartKind::memory;
    p.slot = slot;
    p.vendor = QStringLiteral("80CE000080CE");
    p.model = model;
    p.serial = serial;
    p.bytes = 8 * kGiB;
    return p;
}

inline InventoryPart disk(const QString& model, const QString& serial, std::optional<std::int64_t> bytes = 512 * kGiB)
{
    InventoryPart p;
    p.kind = PartKind::disk;
    p.model = model;
    p.serial = serial;
    p.bytes = bytes;
    return p;
}

inline InventoryPart panel(
    const QString& vendor, const QString& model, std::optional<std::int64_t> year, std::optional<std::int64_t> week)
{
    InventoryPart p;
    p.kind = PartKind::panel;
    p.vendor = vendor;
    p.model = model;
    p.serial = QStringLiteral("0");
    p.year = year;
    p.week = week;
    return p;
}

inline InventoryPart battery(const QString& model, const QString& serial, std::optional<std::int64_t> designMWh = 57000)
{
    InventoryPart p;
    p.kind = PartKind::battery;
    p.model = model;
    p.serial = serial;
    p.designMWh = designMWh;
    return p;
}

// A laptop with an identity for every kind.
inline HardwareInventory laptop()
{
    HardwareInventory i;
    i.board = board(QStringLiteral("L1HF95Y00GZ"));
    i.memory = { module(QStringLiteral("ChannelA-DIMM0"), QStringLiteral("3A1B2C3D")), module(QStringLiteral("ChannelB-DIMM0"), QStringLiteral("4A1B2C3D")) };
    i.disks = { disk(QStringLiteral("SAMSUNG MZVLB512HBJQ-000L7"), QStringLiteral("S4EWNX0R123456")) };
    i.panel = panel(QStringLiteral("LGD"), QStringLiteral("LP140WF6-SPB7"), 2018, 9);
    i.battery = battery(QStringLiteral("01AV421"), QStringLiteral("1234"));
    return i;
}

inline PartChange replaced(InventoryPart previous, InventoryPart current)
{
    return { PartChangeType::replaced, std::move(previous), std::move(current) };
}
inline PartChange removed(InventoryPart previous)
{
    return { PartChangeType::removed, std::move(previous), std::nullopt };
}
inline PartChange added(InventoryPart current)
{
    return { PartChangeType::added, std::nullopt, std::move(current) };
}

} // namespace brenvik::testing::inventory
