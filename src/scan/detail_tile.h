#pragma once

#include <QColor>
#include <QRgb>
#include <QString>

#include <optional>

namespace brenvik {

// The colours the device pages judge with.
inline constexpr QRgb kJudgedGreen = 0xFF16A34A;
inline constexpr QRgb kJudgedLime = 0xFF65A30D;
inline constexpr QRgb kJudgedAmber = 0xFFF59E0B;
inline constexpr QRgb kJudgedOrange = 0xFFEA580C;
inline constexpr QRgb kJudgedRed = 0xFFDC2626;
inline constexpr QRgb kJudgedSlate = 0xFF64748B;

// What a tile of the device pages shows as its icon; the screens pick the glyph.
enum class DetailIcon {
    device,
    windows,
    timer,
    processor,
    cores,
    clock,
    memory,
    memoryType,
    upgrade,
    disk,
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

// One label/value tile of a card or a device page, already in the screen's language.
struct DetailTile {
    QString label;
    QString value;
    DetailIcon icon = DetailIcon::status;
    std::optional<QColor> accent;
    QString note;

    bool operator==(const DetailTile&) const = default;
};

} // namespace brenvik
