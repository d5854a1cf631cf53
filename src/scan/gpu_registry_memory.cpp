#include "scan/gpu_registry_memory.h"

#include "system/json_readers.h"

#include <algorithm>
#include <optional>

namespace brenvik {

const QString kGpuRegistryMemoryCommand = QStringLiteral(
    "$out = @(); Get-ChildItem 'HKLM:\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e968-e325-11ce-bfc1-08002be10318}' "
    "-ErrorAction SilentlyContinue | Where-Object { $_.PSChildName -match '^\\d{4}$' } | ForEach-Object { "
    "$p = Get-ItemProperty -Path $_.PSPath -ErrorAction SilentlyContinue; $v = $p.'HardwareInformation.qwMemorySize'; "
    "if ($v -and $v -gt 0) { $out += @{ index = [int]$_.PSChildName; name = [string]$p.DriverDesc; bytes = [long]$v } } }; "
    "@($out) | ConvertTo-Json -Compress");

namespace {

std::optional<std::int64_t> integerFromText(const Json& value)
{
    bool ok = false;
    const qlonglong number = jsonText(value).toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(number) : std::nullopt;
}

} // namespace

std::vector<GpuRegistryMemory> parseGpuRegistryMemory(const Json& reply)
{
    std::vector<GpuRegistryMemory> entries;
    for (const Json& item : parseMapList(reply)) {
        const auto index = integerFromText(jsonField(item, "index"));
        const auto bytes = integerFromText(jsonField(item, "bytes"));
        if (!index || !bytes || *bytes <= 0) {
            continue;
        }
        GpuRegistryMemory entry { *index, jsonText(jsonField(item, "name")), *bytes };
        const auto known
            = std::find_if(entries.begin(), entries.end(), [&](const GpuRegistryMemory& e) { return e.index == entry.index; });
        if (known != entries.end()) {
            *known = entry;
        } else {
            entries.push_back(entry);
        }
    }
    return entries;
}

} // namespace brenvik
