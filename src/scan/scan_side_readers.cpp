#include "scan/scan_side_readers.h"

#include "system/native_library.h"
#include "system/system_query_service.h"

#include <array>
#include <cstring>
#include <exception>

namespace brenvik {

QCoro::Task<std::vector<GpuRegistryMemory>> readGpuMemoryFromRegistry(SystemQueryService& query)
{
    co_return parseGpuRegistryMemory(co_await query.runJson(kGpuRegistryMemoryCommand, true));
}

std::optional<QString> readCpuidBrand()
{
    try {
        const std::optional<CpuInfoBindings> bindings = bindCpuInfoNative();
        if (!bindings) {
            return std::nullopt;
        }
        std::array<char, 128> buffer {};
        bindings->brandString(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        // A library that fills every byte leaves no terminator; read no further than the buffer.
        const QString brand
            = QString::fromUtf8(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), buffer.size()))).trimmed();
        return brand.isEmpty() ? std::nullopt : std::optional<QString>(brand);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isHypervisorPresent()
{
    try {
        const std::optional<CpuInfoBindings> bindings = bindCpuInfoNative();
        return bindings && bindings->hypervisorPresent() != 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace brenvik
