#pragma once

#include "scan/detail_tile.h"

namespace brenvik {

// What a tile of the dashboard, battery and display pages shows as its icon;
// the screens pick the glyph.
enum class DetailIcon {
    device,
    desktop,
    windows,
    timer,
    processor,
    cores,
    clock,
    memory,
    memoryType,
    upgrade,
    disk,
    hardDisk,
    externalDrive,
    drive,
    battery,
    batteryCharging,
    charge,
    cycles,
    verdict,
    health,
    timeRemaining,
    capacity,
    voltage,
    power,
    panel,
    graphicsCard,
    resolution,
    diagonal,
    calendar,
    driver,
    status,
};

using IconTile = DetailTile<DetailIcon>;

} // namespace brenvik
