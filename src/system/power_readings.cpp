#include "system/power_readings.h"

#include "system/win32/system_status.h"

#include <exception>

namespace brenvik {

PowerStatus PowerStatus::fromRaw(
    std::uint8_t acLineStatus, std::uint8_t batteryLifePercent, std::uint8_t systemStatusFlag, std::uint32_t batteryLifeTime)
{
    PowerStatus status;
    if (acLineStatus == 1) {
        status.acOnline = true;
    } else if (acLineStatus == 0) {
        status.acOnline = false;
    }
    if (batteryLifePercent != 255) {
        status.batteryPercent = batteryLifePercent;
    }
    if (batteryLifeTime != 0xFFFFFFFFu) {
        status.batteryLifeSeconds = batteryLifeTime;
    }
    status.batterySaver = systemStatusFlag == 1;
    return status;
}

std::optional<PowerStatus> readPowerStatus()
{
    try {
        const std::optional<win32::SystemPowerStatus> raw = win32::readSystemPowerStatus();
        if (!raw) {
            return std::nullopt;
        }
        return PowerStatus::fromRaw(raw->acLineStatus, raw->batteryLifePercent, raw->systemStatusFlag, raw->batteryLifeTime);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<MemoryStatus> readMemoryStatus()
{
    try {
        const std::optional<win32::GlobalMemoryStatus> raw = win32::readGlobalMemoryStatus();
        if (!raw) {
            return std::nullopt;
        }
        return MemoryStatus { raw->memoryLoad, raw->totalPhys, raw->availPhys };
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace brenvik
