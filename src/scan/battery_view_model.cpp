#include "scan/battery_view_model.h"

#include "app/app_localizations.h"
#include "app/formatters.h"
#include "scan/dashboard_view_model.h"
#include "scan/unit_formatters.h"

namespace brenvik {

namespace {

DetailTile healthTile(const AppLocalizations& l, std::optional<double> healthPercent, BatteryVerdict verdict)
{
    if (!healthPercent) {
        return {l.tileBatteryHealth(), l.valueUnavailable(), DetailIcon::health, {}, batteryHealthNote(l, healthPercent)};
    }
    return {l.tileBatteryHealth(), formatPercent(*healthPercent, 1), DetailIcon::health, batteryVerdictColor(verdict),
            batteryHealthNote(l, healthPercent)};
}

DetailTile cyclesTile(const AppLocalizations& l, std::optional<std::int64_t> cycleCount)
{
    if (!cycleCount) {
        return {l.tileCycleCount(), l.valueUnavailable(), DetailIcon::cycles, {}, l.cyclesNotReported()};
    }
    return {l.tileCycleCount(), QString::number(*cycleCount), DetailIcon::cycles, {}, {}};
}

DetailTile designTile(const AppLocalizations& l, std::int64_t milliwattHours)
{
    return {l.tileDesignCapacity(), formatEnergyMwh(static_cast<double>(milliwattHours), &l), DetailIcon::capacity, {}, {}};
}

DetailTile fullChargeTile(const AppLocalizations& l, std::int64_t milliwattHours)
{
    return {l.tileFullChargeCapacity(), formatEnergyMwh(static_cast<double>(milliwattHours), &l), DetailIcon::capacity, {}, {}};
}

BatteryPackCard packCard(const AppLocalizations& l, const BatteryPack& pack, std::size_t number)
{
    const BatteryVerdict verdict = batteryVerdict(pack.healthPercent, pack.cycleCount);
    BatteryPackCard card;
    card.title = pack.name.isEmpty() ? l.packNamePrefix() + QString::number(number) : pack.name;
    card.verdictLabel = batteryVerdictLabel(l, verdict);
    card.verdictColor = batteryVerdictColor(verdict);
    card.tiles = {healthTile(l, pack.healthPercent, verdict), cyclesTile(l, pack.cycleCount)};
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
        return QColor::fromRgba(kJudgedGreen);
    case BatteryVerdict::fair:
        return QColor::fromRgba(kJudgedAmber);
    case BatteryVerdict::weak:
    case BatteryVerdict::replace:
        return QColor::fromRgba(kJudgedRed);
    case BatteryVerdict::absent:
    case BatteryVerdict::unknown:
        break;
    }
    return QColor::fromRgba(kJudgedSlate);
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

    details.figures = {
        healthTile(l, battery.healthPercent, verdict),
        {l.rowCurrentCharge(), battery.chargePercent ? formatPercent(*battery.chargePercent) : QStringLiteral("-"),
         DetailIcon::charge, {}, powerSourceNote(l, battery.acOnline)},
        cyclesTile(l, battery.cycleCount),
        {l.tileTimeRemaining(), battery.runtimeMinutes ? formatDurationShort(*battery.runtimeMinutes * 60, &l) : QStringLiteral("-"),
         DetailIcon::timeRemaining, {}, {}},
    };

    if (battery.designCapacityMwh) {
        details.capacities.push_back(designTile(l, *battery.designCapacityMwh));
    }
    if (battery.fullChargeCapacityMwh) {
        details.capacities.push_back(fullChargeTile(l, *battery.fullChargeCapacityMwh));
    }
    if (battery.voltageMv) {
        details.capacities.push_back({l.tileVoltage(), formatFixed(static_cast<double>(*battery.voltageMv) / 1000.0, 2) + l.unitVolts(),
                                      DetailIcon::voltage, {}, {}});
    }
    if (battery.dischargeRateMw && *battery.dischargeRateMw > 0) {
        details.capacities.push_back({l.tileDischargeRate(), formatPowerMw(static_cast<double>(*battery.dischargeRateMw), &l),
                                      DetailIcon::power, {}, {}});
    }

    if (!battery.name.isEmpty()) {
        details.chips.push_back({battery.name, false});
    }
    if (!battery.manufacturer.isEmpty()) {
        details.chips.push_back({l.cellsPrefix() + battery.manufacturer, false});
    }
    if (!battery.chemistry.isEmpty()) {
        details.chips.push_back({battery.chemistry, false});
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
