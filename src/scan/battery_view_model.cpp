#include "scan/battery_view_model.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "scan/dashboard_view_model.h"
#include "scan/device_labels.h"
#include "scan/unit_formatters.h"

namespace brenvik {

namespace {

// Without a note: only the main figures carry the advice line.
IconTile healthTile(const AppLocalizations& l, std::optional<double> healthPercent, BatteryVerdict verdict)
{
    if (!healthPercent) {
        return {DetailIcon::health, l.tileBatteryHealth(), l.unavailableValue(), {}, {}};
    }
    return {DetailIcon::health, l.tileBatteryHealth(), formatPercent(*healthPercent, 1), {}, batteryVerdictColor(verdict)};
}

IconTile cyclesTile(const AppLocalizations& l, std::optional<std::int64_t> reported, std::optional<double> healthPercent)
{
    const std::optional<std::int64_t> cycleCount = shownCycleCount(reported, healthPercent);
    if (!cycleCount) {
        return {DetailIcon::cycles, l.tileCycleCount(), l.unavailableValue(), l.cyclesNotReported(), {}};
    }
    return {DetailIcon::cycles, l.tileCycleCount(), QString::number(*cycleCount), {}, {}};
}

IconTile designTile(const AppLocalizations& l, std::int64_t milliwattHours)
{
    return {DetailIcon::capacity, l.tileDesignCapacity(), formatEnergyMwh(static_cast<double>(milliwattHours), &l), {}, {}};
}

IconTile fullChargeTile(const AppLocalizations& l, std::int64_t milliwattHours)
{
    return {DetailIcon::capacity, l.tileFullChargeCapacity(), formatEnergyMwh(static_cast<double>(milliwattHours), &l), {}, {}};
}

BatteryPackCard packCard(const AppLocalizations& l, const BatteryPack& pack, std::size_t number)
{
    const BatteryVerdict verdict = batteryVerdict(pack.healthPercent, pack.cycleCount);
    BatteryPackCard card;
    card.title = pack.name.isEmpty() ? l.packNamePrefix() + QString::number(number) : pack.name;
    card.verdictLabel = batteryVerdictLabel(l, verdict);
    card.verdictColor = batteryVerdictColor(verdict);
    card.tiles = {healthTile(l, pack.healthPercent, verdict), cyclesTile(l, pack.cycleCount, pack.healthPercent)};
    if (pack.fullChargeCapacityMwh) {
        card.tiles.push_back(fullChargeTile(l, *pack.fullChargeCapacityMwh));
    }
    if (pack.designCapacityMwh) {
        card.tiles.push_back(designTile(l, *pack.designCapacityMwh));
    }
    card.serial = pack.serial;
    return card;
}

} // namespace

QColor batteryVerdictColor(BatteryVerdict verdict)
{
    switch (verdict) {
    case BatteryVerdict::excellent:
    case BatteryVerdict::good:
        return health::good;
    case BatteryVerdict::fair:
        return health::warning;
    case BatteryVerdict::weak:
    case BatteryVerdict::replace:
        return health::critical;
    case BatteryVerdict::absent:
    case BatteryVerdict::unknown:
        break;
    }
    return health::unknown;
}

QString batteryChemistryLabel(const QString& reported)
{
    // The codes of the battery report and of WMI, in any case.
    static const std::pair<const char*, const char*> names[] = {
        {"LION", "Li-ion"}, {"LI-I", "Li-ion"}, {"LIION", "Li-ion"}, {"LIP", "Li-polymer"}, {"LIPO", "Li-polymer"},
        {"PBAC", "Lead-acid"}, {"NIMH", "NiMH"}, {"NICD", "NiCd"}, {"NIZN", "NiZn"},
    };
    const QString code = reported.trimmed().toUpper();
    for (const auto& [raw, name] : names) {
        if (code == QLatin1String(raw)) {
            return QString::fromLatin1(name);
        }
    }
    return reported;
}

std::optional<std::int64_t> shownCycleCount(std::optional<std::int64_t> reported, std::optional<double> healthPercent)
{
    return reported == 0 && !healthPercent ? std::nullopt : reported;
}

QString batteryHealthNote(const AppLocalizations& l, std::optional<double> healthPercent)
{
    if (!healthPercent) {
        return l.healthNoteNoCapacities();
    }
    const double h = *healthPercent;
    if (h >= 90) {
        return l.healthNoteExcellent();
    }
    if (h >= 80) {
        return l.healthNoteGood();
    }
    if (h >= 65) {
        return l.healthNoteLosing();
    }
    return h >= 50 ? l.healthNoteReplaceSoon() : l.healthNoteReplacementRequired();
}

std::optional<BatteryDetails> batteryDetails(const AppLocalizations& l, const BatteryInfo& battery)
{
    if (!battery.present) {
        return std::nullopt;
    }
    const BatteryVerdict verdict = batteryVerdict(battery.healthPercent, battery.cycleCount);
    BatteryDetails details;
    details.verdictLabel = batteryVerdictLabel(l, verdict);
    details.verdictColor = batteryVerdictColor(verdict);

    IconTile health = healthTile(l, battery.healthPercent, verdict);
    health.note = batteryHealthNote(l, battery.healthPercent);
    details.figures = {
        health,
        {DetailIcon::charge, l.rowCurrentCharge(), battery.chargePercent ? formatPercent(*battery.chargePercent) : QStringLiteral("-"), powerSourceNote(l, battery.acOnline), {}},
        cyclesTile(l, battery.cycleCount, battery.healthPercent),
        {DetailIcon::timeRemaining, l.tileTimeRemaining(), battery.runtimeMinutes ? formatDurationShort(*battery.runtimeMinutes * 60, l) : QStringLiteral("-"), {}, {}},
    };

    if (battery.designCapacityMwh) {
        details.capacities.push_back(designTile(l, *battery.designCapacityMwh));
    }
    if (battery.fullChargeCapacityMwh) {
        details.capacities.push_back(fullChargeTile(l, *battery.fullChargeCapacityMwh));
    }
    if (battery.voltageMv) {
        details.capacities.push_back({DetailIcon::voltage, l.tileVoltage(), formatFixed(static_cast<double>(*battery.voltageMv) / 1000.0, 2) + l.unitVolts(), {}, {}});
    }
    if (battery.dischargeRateMw && *battery.dischargeRateMw > 0) {
        details.capacities.push_back({DetailIcon::power, l.tileDischargeRate(), formatPowerMw(static_cast<double>(*battery.dischargeRateMw), &l), {}, {}});
    }

    if (!battery.name.isEmpty()) {
        details.chips.push_back({battery.name, false});
    }
    if (!battery.manufacturer.isEmpty()) {
        details.chips.push_back({l.cellsPrefix() + battery.manufacturer, false});
    }
    if (!battery.chemistry.isEmpty()) {
        details.chips.push_back({batteryChemistryLabel(battery.chemistry), false});
    }
    if (!battery.serial.isEmpty()) {
        details.chips.push_back({battery.serial, true});
    }
    if (battery.batterySaver) {
        details.chips.push_back({l.batterySaverOn(), false});
    }

    if (battery.packs.size() >= 2) {
        details.packCountMessage = l.batteryCountMessage(static_cast<std::int64_t>(battery.packs.size()));
        for (std::size_t i = 0; i < battery.packs.size(); ++i) {
            details.packs.push_back(packCard(l, battery.packs[i], i + 1));
        }
    }
    return details;
}

} // namespace brenvik
