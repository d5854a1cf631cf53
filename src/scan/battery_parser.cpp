#include "scan/battery_parser.h"

#include "system/json_readers.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

struct BatterySections {
    std::vector<Json> stat;
    std::vector<Json> full;
    std::vector<Json> live;
    std::vector<Json> cim;
};

std::int64_t roundedToInt64(double value)
{
    constexpr double limit = 9.2e18;
    return static_cast<std::int64_t>(std::round(std::clamp(value, -limit, limit)));
}

const Json& firstOf(const std::vector<Json>& list)
{
    static const Json empty = Json::object();
    return list.empty() ? empty : list.front();
}

// The sum of one live figure over every battery; unknown when any battery lacks it.
std::optional<double> liveSum(const std::vector<Json>& live, std::string_view key)
{
    if (live.empty()) {
        return std::nullopt;
    }
    double sum = 0.0;
    for (const Json& entry : live) {
        const Json& value = jsonField(entry, key);
        if (value.is_null()) {
            return std::nullopt;
        }
        sum += parseLenientDouble(value);
    }
    return sum == 0.0 ? std::nullopt : std::optional<double>(sum);
}

QString textWhenText(const Json& value)
{
    return value.is_string() ? jsonText(value) : QString();
}

std::vector<BatteryPack> packsFromReport(const std::vector<BatteryReportEntry>& report, const BatterySections& wmi)
{
    const bool singleBattery = report.size() == 1 && wmi.stat.size() <= 1 && wmi.full.size() <= 1;
    const Json none = Json::object();
    const Json& stat = singleBattery ? firstOf(wmi.stat) : none;
    const Json& full = singleBattery ? firstOf(wmi.full) : none;

    std::vector<BatteryPack> packs;
    for (const BatteryReportEntry& entry : report) {
        const QString name = entry.id.isEmpty() ? jsonText(jsonField(stat, "DeviceName")) : entry.id;
        const QString chemistry = entry.chemistry.isEmpty() ? textWhenText(jsonField(stat, "Chemistry")) : entry.chemistry;
        const QString serial = entry.serialNumber.isEmpty() ? jsonText(jsonField(stat, "SerialNumber")) : entry.serialNumber;
        std::optional<std::int64_t> design;
        std::optional<std::int64_t> fullCharge;
        if (entry.designCapacity.value_or(0) > 0 && entry.fullChargeCapacity.value_or(0) > 0) {
            design = entry.designCapacity;
            fullCharge = entry.fullChargeCapacity;
        } else {
            design = jsonNonZeroInt(jsonField(stat, "DesignedCapacity"));
            fullCharge = jsonNonZeroInt(jsonField(full, "FullChargedCapacity"));
        }
        packs.push_back(makeBatteryPack(chemistry, design, fullCharge, name, serial, entry.cycleCount, entry.manufacturer));
    }
    return packs;
}

// WMI names each battery by an instance name; a blank one is stood in for by
// the entry's position, so nameless entries of the two sections pair up in order.
void indexByInstance(const std::vector<Json>& section, QStringList& order, QHash<QString, Json>& byKey)
{
    for (std::size_t i = 0; i < section.size(); ++i) {
        QString key = jsonText(jsonField(section[i], "InstanceName"));
        if (key.isEmpty()) {
            key = QStringLiteral("#") + QString::number(i);
        }
        if (!byKey.contains(key)) {
            order.append(key);
        }
        byKey.insert(key, section[i]);
    }
}

std::vector<BatteryPack> packsFromWmi(const BatterySections& wmi)
{
    QStringList statKeys;
    QStringList fullKeys;
    QHash<QString, Json> statByKey;
    QHash<QString, Json> fullByKey;
    indexByInstance(wmi.stat, statKeys, statByKey);
    indexByInstance(wmi.full, fullKeys, fullByKey);
    QStringList keys = statKeys;
    for (const QString& key : fullKeys) {
        if (!statByKey.contains(key)) {
            keys.append(key);
        }
    }
    std::vector<BatteryPack> packs;
    for (const QString& key : keys) {
        const Json stat = statByKey.value(key, Json::object());
        const Json full = fullByKey.value(key, Json::object());
        packs.push_back(makeBatteryPack(textWhenText(jsonField(stat, "Chemistry")),
            jsonNonZeroInt(jsonField(stat, "DesignedCapacity")), jsonNonZeroInt(jsonField(full, "FullChargedCapacity")),
            jsonText(jsonField(stat, "DeviceName")), jsonText(jsonField(stat, "SerialNumber")), std::nullopt));
    }
    return packs;
}

// The pack whose figures stand for the machine: the worst measured one, so a
// pack that cannot be measured never hides one that must be replaced. Only
// when no pack is measured does the first pack stand, with an unknown health.
BatteryPack chosenPack(const std::vector<BatteryPack>& packs)
{
    const BatteryPack* chosen = nullptr;
    for (const BatteryPack& pack : packs) {
        if (!pack.healthPercent) {
            continue;
        }
        if (chosen == nullptr) {
            chosen = &pack;
            continue;
        }
        const auto verdict = batteryVerdict(pack.healthPercent, pack.cycleCount);
        const auto chosenVerdict = batteryVerdict(chosen->healthPercent, chosen->cycleCount);
        if (verdict > chosenVerdict || (verdict == chosenVerdict && *pack.healthPercent < *chosen->healthPercent)) {
            chosen = &pack;
        }
    }
    if (chosen != nullptr) {
        return *chosen;
    }
    return packs.empty() ? BatteryPack {} : packs.front();
}

std::optional<bool> acOnlineFrom(std::optional<bool> powerStatus, const BatterySections& wmi)
{
    if (powerStatus) {
        return powerStatus;
    }
    for (const Json& entry : wmi.live) {
        const Json& online = jsonField(entry, "PowerOnline");
        if (online.is_boolean()) {
            return online.get<bool>();
        }
    }
    switch (parseLenientInt(jsonField(firstOf(wmi.cim), "BatteryStatus"))) {
    case 1:
        return false;
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return std::nullopt;
    }
}

} // namespace

std::int64_t BatteryInfo::batteryCount() const
{
    if (!present) {
        return 0;
    }
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(packs.size()));
}

BatteryVerdict batteryVerdict(std::optional<double> healthPercent, std::optional<std::int64_t> cycleCount)
{
    if (!healthPercent) {
        return BatteryVerdict::unknown;
    }
    const double h = *healthPercent;
    if (h >= 90) {
        if (!cycleCount || *cycleCount < 200) {
            return BatteryVerdict::excellent;
        }
        return *cycleCount < 400 ? BatteryVerdict::good : *cycleCount < 700 ? BatteryVerdict::fair : BatteryVerdict::weak;
    }
    if (h >= 80) {
        if (!cycleCount || *cycleCount < 400) {
            return BatteryVerdict::good;
        }
        return *cycleCount < 700 ? BatteryVerdict::fair : BatteryVerdict::weak;
    }
    if (h >= 65) {
        if (!cycleCount || *cycleCount < 700) {
            return BatteryVerdict::fair;
        }
        return *cycleCount < 1000 ? BatteryVerdict::weak : BatteryVerdict::replace;
    }
    return h >= 50 ? BatteryVerdict::weak : BatteryVerdict::replace;
}

BatteryPack makeBatteryPack(const QString& chemistry, std::optional<std::int64_t> designMwh, std::optional<std::int64_t> fullMwh,
    const QString& name, const QString& serial, std::optional<std::int64_t> cycles, const QString& manufacturer)
{
    BatteryPack pack;
    pack.name = name;
    pack.manufacturer = manufacturer;
    pack.chemistry = chemistry;
    pack.serial = serial;
    pack.designCapacityMwh = designMwh;
    pack.fullChargeCapacityMwh = fullMwh;
    if (designMwh.value_or(0) >= 1 && fullMwh.value_or(0) >= 1) {
        const double f = static_cast<double>(*fullMwh) / static_cast<double>(*designMwh) * 100.0;
        if (f > 105.0) {
            pack.healthPercent = std::nullopt;
        } else {
            pack.healthPercent = std::min(f, 100.0);
        }
    }
    // Firmware that does not count cycles reports 0; on a pack that has clearly aged, 0 is not a count.
    pack.cycleCount = cycles == 0 && pack.healthPercent && *pack.healthPercent < 95.0 ? std::nullopt : cycles;
    return pack;
}

BatteryInfo parseBatteries(const Json& reply, std::optional<bool> acOnline, std::optional<std::int64_t> powerPercent,
    std::optional<std::int64_t> powerSecondsLeft, bool batterySaver, const std::vector<BatteryReportEntry>& report)
{
    BatterySections wmi;
    wmi.stat = parseMapList(jsonField(reply, "battStat"));
    wmi.full = parseMapList(jsonField(reply, "battFull"));
    wmi.live = parseMapList(jsonField(reply, "battLive"));
    wmi.cim = parseMapList(jsonField(reply, "battCim"));

    if (report.empty() && wmi.stat.empty() && wmi.full.empty() && wmi.cim.empty()) {
        return {};
    }

    BatteryInfo info;
    info.present = true;
    info.packs = report.empty() ? packsFromWmi(wmi) : packsFromReport(report, wmi);
    if (info.packs.empty()) {
        info.packs.assign(wmi.cim.size(), BatteryPack {});
    }
    const BatteryPack chosen = chosenPack(info.packs);
    info.name = chosen.name;
    info.manufacturer = chosen.manufacturer;
    info.chemistry = chosen.chemistry;
    info.serial = chosen.serial;
    info.designCapacityMwh = chosen.designCapacityMwh;
    info.fullChargeCapacityMwh = chosen.fullChargeCapacityMwh;
    info.cycleCount = chosen.cycleCount;
    info.healthPercent = chosen.healthPercent;

    const bool multiBattery = info.packs.size() > 1 || wmi.cim.size() > 1 || wmi.live.size() > 1;
    const std::optional<double> remaining = liveSum(wmi.live, "RemainingCapacity");
    if (const auto rate = liveSum(wmi.live, "DischargeRate")) {
        info.dischargeRateMw = roundedToInt64(*rate);
    }
    info.charging
        = std::any_of(wmi.live.begin(), wmi.live.end(), [](const Json& e) { return parseLenientBool(jsonField(e, "Charging")); });
    info.discharging = std::any_of(
        wmi.live.begin(), wmi.live.end(), [](const Json& e) { return parseLenientBool(jsonField(e, "Discharging")); });

    std::optional<double> charge;
    const auto powerPercentReal = powerPercent ? std::optional<double>(static_cast<double>(*powerPercent)) : std::nullopt;
    if (multiBattery) {
        charge = powerPercentReal;
    } else if (const double cimCharge = parseLenientDouble(jsonField(firstOf(wmi.cim), "EstimatedChargeRemaining"));
               cimCharge != 0.0) {
        charge = cimCharge;
    } else if (remaining && info.fullChargeCapacityMwh.value_or(0) >= 1) {
        charge = *remaining / static_cast<double>(*info.fullChargeCapacityMwh) * 100.0;
    } else {
        charge = powerPercentReal;
    }
    if (charge) {
        info.chargePercent = std::clamp(*charge, 0.0, 100.0);
    }

    if (!multiBattery) {
        info.voltageMv = jsonNonZeroInt(jsonField(firstOf(wmi.live), "Voltage"));
    }

    if (powerSecondsLeft.value_or(0) >= 1) {
        info.runtimeMinutes = *powerSecondsLeft / 60;
    } else if (remaining && info.dischargeRateMw.value_or(0) > 0) {
        info.runtimeMinutes = roundedToInt64(*remaining / static_cast<double>(*info.dischargeRateMw) * 60.0);
    } else if (!multiBattery && info.discharging) {
        // Windows reports an unknown run time as a huge number; two days is the most a laptop lasts.
        const auto estimate = jsonNonZeroInt(jsonField(firstOf(wmi.cim), "EstimatedRunTime"));
        if (estimate && *estimate >= 1 && *estimate <= 2879) {
            info.runtimeMinutes = estimate;
        }
    }

    info.acOnline = acOnlineFrom(acOnline, wmi);
    info.batterySaver = batterySaver;
    return info;
}

} // namespace brenvik
