#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace brenvik {

struct CpuInfo {
    QString name;
    std::int64_t cores = 0;
    std::int64_t logicalProcessors = 0;
    std::int64_t maxClockMhz = 0;
    std::int64_t currentClockMhz = 0;
    std::optional<std::int64_t> nominalClockMhz;
    std::optional<std::int64_t> liveClock;
    std::int64_t l2CacheKb = 0;
    std::int64_t l3CacheKb = 0;
    QString socket;
    QString processorId;
    QString cpuidBrand;
    // None when the brand could not be read or the machine is virtual.
    std::optional<bool> identityMatches;
    bool isVirtualMachine = false;

    bool operator==(const CpuInfo&) const = default;
};

// The first processor of the main probe's reply, checked against the brand
// string the processor itself returns: a name edited in the registry shows up
// as a mismatch.
CpuInfo parseCpu(
    const Json& reply, std::optional<std::int64_t> liveClockMhz, const std::optional<QString>& cpuidBrand, bool isVirtualMachine);

// The clock written in a processor name ("@ 1.90GHz", "@ 2400 MHz").
std::optional<std::int64_t> nominalClockFromName(const QString& name);

// Equal after trimming, upper-casing and collapsing white space; an empty side
// proves nothing and counts as a match.
bool cpuNamesMatch(const QString& windowsName, const QString& cpuidBrand);

} // namespace brenvik
