#pragma once

#include "scan/gpu_registry_memory.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class SystemQueryService;

// The graphics memory the display drivers record in the registry. Throws what
// the query throws.
QCoro::Task<std::vector<GpuRegistryMemory>> readGpuMemoryFromRegistry(SystemQueryService& query);

// The processor's own brand string (CPUID), trimmed; none without the native
// library or when the processor gives an empty one. Never throws.
std::optional<QString> readCpuidBrand();

// The CPUID hypervisor bit; false without the native library. Never throws.
bool isHypervisorPresent();

} // namespace brenvik
