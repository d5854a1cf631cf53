#include "scan/memory_parser.h"

#include "scan/saturating.h"
#include "system/json_readers.h"

#include <algorithm>

namespace brenvik {

std::int64_t MemoryInfo::totalBytes() const
{
    std::int64_t total = 0;
    for (const MemoryModule& module : modules) {
        total = saturatingAdd(total, module.capacityBytes);
    }
    return total;
}

bool MemoryInfo::dualChannel() const
{
    return modules.size() >= 2 && std::all_of(modules.begin(), modules.end(), [this](const MemoryModule& module) {
        return module.capacityBytes == modules.front().capacityBytes;
    });
}

MemoryInfo parseMemory(const Json& reply)
{
    MemoryInfo info;
    for (const Json& ram : parseMapList(jsonField(reply, "ram"))) {
        MemoryModule module;
        module.deviceLocator = jsonText(jsonField(ram, "DeviceLocator"));
        module.capacityBytes = parseLenientInt(jsonField(ram, "Capacity"));
        module.ratedMhz = parseLenientInt(jsonField(ram, "Speed"));
        module.configuredMhz = parseLenientInt(jsonField(ram, "ConfiguredClockSpeed"));
        module.manufacturer = jsonText(jsonField(ram, "Manufacturer"));
        module.partNumber = jsonText(jsonField(ram, "PartNumber"));
        module.serialNumber = jsonText(jsonField(ram, "SerialNumber"));
        module.smbiosMemoryType = parseLenientInt(jsonField(ram, "SMBIOSMemoryType"));
        module.formFactor = parseLenientInt(jsonField(ram, "FormFactor"));
        info.modules.push_back(module);
    }
    const Json array = parseStringMap(jsonField(reply, "ramArray"));
    info.slotCount = parseLenientInt(jsonField(array, "MemoryDevices"));
    info.maxCapacityBytes = saturatingScale(parseLenientInt(jsonField(array, "MaxCapacityEx")), 1024);
    return info;
}

} // namespace brenvik
