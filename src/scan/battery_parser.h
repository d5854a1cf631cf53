#pragma once

#include "base/json.h"
#include "scan/battery_report.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

struct BatteryPack {
    QString name;
    QString manufacturer;
    QString chemistry;
    QString serial;
    std::optional<std::int64_t> designCapacityMwh;
    std::optional<std::int64_t> fullChargeCapacityMwh;
    std::optional<std::int64_t> cycleCount;
    std::optional<double> healthPercent;

    bool operator==(const BatteryPack&) const = default;
};

// The identity and figures are those of the weakest measured pack.
struct BatteryInfo {
    bool present = false;
    QString name;
    QString manufacturer;
    QString chemistry;
    QString serial;
    std::optional<std::int64_t> designCapacityMwh;
    std::optional<std::int64_t> fullChargeCapacityMwh;
    std::optional<std::int64_t> cycleCount;
    std::optional<std::int64_t> voltageMv;
    std::optional<double> chargePercent;
    std::optional<double> healthPercent;
    std::optional<bool> acOnline;
    bool charging = false;
    bool discharging = false;
    std::optional<std::int64_t> dischargeRateMw;
    std::optional<std::int64_t> runtimeMinutes;
    bool batterySaver = false;
    std::vector<BatteryPack> packs;

    // 0 without a battery, else the number of packs but at least 1.
    std::int64_t batteryCount() const;

    bool operator==(const BatteryInfo&) const = default;
};

// Best to worst for the first five.
enum class BatteryVerdict { excellent, good, fair, weak, replace, absent, unknown };

BatteryVerdict batteryVerdict(std::optional<double> healthPercent, std::optional<std::int64_t> cycleCount);

BatteryPack makeBatteryPack(const QString& chemistry, std::optional<std::int64_t> designMwh, std::optional<std::int64_t> fullMwh,
    const QString& name, const QString& serial, std::optional<std::int64_t> cycles, const QString& manufacturer = QString());

// Everything the scan learned about batteries: the WMI sections of the main
// probe's reply, the powercfg report entries and the Win32 power status.
BatteryInfo parseBatteries(const Json& reply, std::optional<bool> acOnline, std::optional<std::int64_t> powerPercent,
    std::optional<std::int64_t> powerSecondsLeft, bool batterySaver, const std::vector<BatteryReportEntry>& report);

} // namespace brenvik
