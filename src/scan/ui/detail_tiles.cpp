#include "scan/ui/detail_tiles.h"

#include "scan/ui/detail_parts.h"
#include "ui_kit/ui/value_tile.h"

namespace brenvik {

Icon iconFor(DetailIcon icon)
{
    switch (icon) {
    case DetailIcon::device:
        return Icon::laptop;
    case DetailIcon::desktop:
        return Icon::desktopWindows;
    case DetailIcon::windows:
        return Icon::window;
    case DetailIcon::timer:
        return Icon::timer;
    case DetailIcon::processor:
        return Icon::memory;
    case DetailIcon::cores:
        return Icon::gridView;
    case DetailIcon::clock:
        return Icon::speed;
    case DetailIcon::memory:
    case DetailIcon::memoryType:
        return Icon::developerBoard;
    case DetailIcon::upgrade:
        return Icon::upgrade;
    case DetailIcon::disk:
        return Icon::storage;
    case DetailIcon::hardDisk:
        return Icon::album;
    case DetailIcon::externalDrive:
        return Icon::usb;
    case DetailIcon::drive:
        return Icon::pieChart;
    case DetailIcon::battery:
    case DetailIcon::capacity:
        return Icon::batteryFull;
    case DetailIcon::batteryCharging:
        return Icon::batteryChargingFull;
    case DetailIcon::charge:
    case DetailIcon::power:
        return Icon::bolt;
    case DetailIcon::cycles:
        return Icon::loop;
    case DetailIcon::verdict:
        return Icon::factCheck;
    case DetailIcon::health:
        return Icon::healthAndSafety;
    case DetailIcon::timeRemaining:
        return Icon::hourglassBottom;
    case DetailIcon::voltage:
        return Icon::electricalServices;
    case DetailIcon::panel:
        return Icon::tv;
    case DetailIcon::graphicsCard:
        return Icon::viewInAr;
    case DetailIcon::resolution:
        return Icon::aspectRatio;
    case DetailIcon::diagonal:
        return Icon::straighten;
    case DetailIcon::calendar:
        return Icon::calendarToday;
    case DetailIcon::driver:
        return Icon::build;
    case DetailIcon::status:
        break;
    }
    return Icon::info;
}

ValueTile* makeValueTile(const IconTile& tile)
{
    return new ValueTile(tile.label, tile.value, iconFor(tile.kind), tile.note, tile.accent, true);
}

QList<QWidget*> makeValueTiles(const std::vector<IconTile>& tiles)
{
    QList<QWidget*> parts;
    for (const IconTile& tile : tiles) {
        parts << makeValueTile(tile);
    }
    return parts;
}

} // namespace brenvik
