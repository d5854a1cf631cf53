#pragma once

#include "scan/battery_parser.h"
#include "scan/detail_icon.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class AppLocalizations;

QColor batteryVerdictColor(BatteryVerdict verdict);

// The chemistry as technicians name it ("LIon" and "LION" read "Li-ion");
// a code not known here as reported.
QString batteryChemistryLabel(const QString& reported);

// The cycle count a page shows: a 0 from a battery whose health could not be
// measured is no reading either.
std::optional<std::int64_t> shownCycleCount(std::optional<std::int64_t> reported, std::optional<double> healthPercent);

// What a health figure means for the customer; the exact value decides.
QString batteryHealthNote(const AppLocalizations& l, std::optional<double> healthPercent);

// A chip of the battery's identity; the serial number can be selected and copied.
struct BatteryChip {
    QString text;
    bool selectable = false;

    bool operator==(const BatteryChip&) const = default;
};

// One card of a machine with several batteries.
struct BatteryPackCard {
    QString title;
    QString verdictLabel;
    QColor verdictColor;
    std::vector<IconTile> tiles;
    QString serial;

    bool operator==(const BatteryPackCard&) const = default;
};

// The battery page of a machine with a battery.
struct BatteryDetails {
    QString verdictLabel;
    QColor verdictColor;
    // Health, charge, cycles and time remaining.
    std::vector<IconTile> figures;
    // Only the capacities, voltage and discharge rate that are known.
    std::vector<IconTile> capacities;
    std::vector<BatteryChip> chips;
    // Filled only with two or more packs.
    QString packCountMessage;
    std::vector<BatteryPackCard> packs;

    bool operator==(const BatteryDetails&) const = default;
};

// None without a battery.
std::optional<BatteryDetails> batteryDetails(const AppLocalizations& l, const BatteryInfo& battery);

} // namespace brenvik
