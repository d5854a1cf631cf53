#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace brenvik {

// The graphics memory one display driver records in the registry, under the
// four-digit key of its adapter in the display-adapter class.
struct GpuRegistryMemory {
    std::int64_t index = 0;
    QString adapterName;
    std::int64_t bytes = 0;

    bool operator==(const GpuRegistryMemory&) const = default;
};

// Prints one object per adapter key that records its memory: "index", "name"
// (the driver's description of the adapter) and "bytes". Run in list mode.
extern const QString kGpuRegistryMemoryCommand;

// The command's decoded reply, in reply order; a repeated index keeps its first
// place and takes the later figure.
std::vector<GpuRegistryMemory> parseGpuRegistryMemory(const Json& reply);

} // namespace brenvik
