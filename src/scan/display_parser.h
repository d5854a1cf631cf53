#pragma once

#include "base/json.h"
#include "scan/gpu_registry_memory.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

struct MonitorPanel {
    // The EDID maker code.
    QString manufacturer;
    QString friendlyName;
    QString serial;
    std::int64_t yearOfManufacture = 0;
    std::int64_t weekOfManufacture = 0;
    bool active = true;
    std::optional<double> diagonalInches;

    bool operator==(const MonitorPanel&) const = default;
};

struct GpuAdapter {
    QString name;
    QString driverVersion;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t refreshRateHz = 0;
    QString videoProcessor;
    QString status;
    // The adapter's own figure from WMI, which cannot exceed 4 GB.
    std::optional<std::int64_t> adapterRamBytes;
    // The driver's figure from the registry, only when it is known to be this adapter's.
    std::optional<std::int64_t> dedicatedMemoryBytes;

    // "1920 × 1080" when both sides are known.
    std::optional<QString> resolutionLabel() const;

    bool operator==(const GpuAdapter&) const = default;
};

struct DisplayInfo {
    std::vector<MonitorPanel> panels;
    std::vector<GpuAdapter> adapters;

    // The first working adapter that drives an output, else the first adapter.
    std::optional<GpuAdapter> primaryAdapter() const;

    bool operator==(const DisplayInfo&) const = default;
};

// The monitors and graphics adapters of the main probe's reply. Each adapter
// takes the registry's memory figure of its own driver key, else of the
// registry entry bearing its name; an adapter matched by neither keeps only
// its WMI figure.
DisplayInfo parseDisplays(const Json& reply, const std::vector<GpuRegistryMemory>& registryMemory);

// An EDID text sent as a list of character codes.
QString edidText(const Json& value);

} // namespace brenvik
