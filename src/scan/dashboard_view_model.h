#pragma once

#include "scan/battery_parser.h"
#include "scan/detail_icon.h"
#include "scan/device_snapshot.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

class AppLocalizations;

enum class CardHealth { ok, info, warning, critical, neutral };

// The colour of a card's status chip.
QColor cardHealthColor(CardHealth health);

// One dashboard card: what it shows and the page a tap opens.
struct SummaryCard {
    QString title;
    DetailIcon icon = DetailIcon::device;
    CardHealth health = CardHealth::neutral;
    QString status;
    std::vector<IconTile> rows;
    QString route;

    bool operator==(const SummaryCard&) const = default;
};

// The six cards in their fixed order: system, processor, memory, storage,
// battery, display.
std::vector<SummaryCard> summaryCards(const AppLocalizations& l, const DeviceSnapshot& snapshot);

SummaryCard systemCard(const AppLocalizations& l, const SystemInfo& system);
SummaryCard processorCard(const AppLocalizations& l, const CpuInfo& cpu);
SummaryCard memoryCard(const AppLocalizations& l, const MemoryInfo& memory);
SummaryCard storageCard(const AppLocalizations& l, const StorageInfo& storage);
SummaryCard batteryCard(const AppLocalizations& l, const BatteryInfo& battery);
SummaryCard displayCard(const AppLocalizations& l, const DisplayInfo& display);

// Manufacturer and model joined by a blank, leaving out empty parts; empty
// when both are. A model that already begins with its maker's name stands
// alone: "HP EliteBook 840 G5", not "HP HP EliteBook 840 G5".
QString deviceName(const SystemInfo& system);

// "HP EliteBook 840 — completed in 1234 ms": the scan's duration in whole,
// truncated milliseconds.
QString dashboardHeader(const AppLocalizations& l, const DeviceSnapshot& snapshot);

// A module without a part number, a serial number or a slot name: nothing
// tells it apart from the board it sits on.
bool moduleLacksIdentity(const MemoryModule& module);

// Every module lacks a part number, a serial number or a slot name: the board
// most likely carries its memory soldered on. False without modules.
bool memoryLooksSoldered(const MemoryInfo& memory);

QString batteryVerdictLabel(const AppLocalizations& l, BatteryVerdict verdict);

// "Plugged in", "On battery" or "Unknown".
QString powerSourceNote(const AppLocalizations& l, std::optional<bool> acOnline);

// Two cards per row when the width available to the grid is over 900 px.
int dashboardColumns(int availableWidth);

} // namespace brenvik
