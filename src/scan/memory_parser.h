#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace brenvik {

struct MemoryModule {
    QString deviceLocator;
    std::int64_t capacityBytes = 0;
    std::int64_t ratedMhz = 0;
    std::int64_t configuredMhz = 0;
    QString manufacturer;
    QString partNumber;
    QString serialNumber;
    std::int64_t smbiosMemoryType = 0;
    std::int64_t formFactor = 0;

    bool operator==(const MemoryModule&) const = default;
};

struct MemoryInfo {
    std::vector<MemoryModule> modules;
    std::int64_t slotCount = 0;
    std::int64_t maxCapacityBytes = 0;

    std::int64_t totalBytes() const;
    // Two or more modules of one size.
    bool dualChannel() const;

    bool operator==(const MemoryInfo&) const = default;
};

MemoryInfo parseMemory(const Json& reply);

} // namespace brenvik
