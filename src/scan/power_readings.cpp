#include "scan/power_readings.h"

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

} // namespace brenvik
