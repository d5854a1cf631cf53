#include "system/win32/system_function_win.h"
#include "system/win32/system_status.h"

namespace brenvik::win32 {

namespace {

using GlobalMemoryStatusExFunction = BOOL(WINAPI*)(LPMEMORYSTATUSEX);
static_assert(sizeof(MEMORYSTATUSEX) == 64);
// SYSTEM_POWER_STATUS as Windows lays it out; mingw's header names byte 3
// "Reserved1" where Windows keeps the battery-saver flag.
struct PowerStatusLayout {
    BYTE acLineStatus;
    BYTE batteryFlag;
    BYTE batteryLifePercent;
    BYTE systemStatusFlag;
    DWORD batteryLifeTime;
    DWORD batteryFullLifeTime;
};
static_assert(sizeof(PowerStatusLayout) == 12);

using GetSystemPowerStatusFunction = BOOL(WINAPI*)(PowerStatusLayout*);

} // namespace

std::optional<GlobalMemoryStatus> readGlobalMemoryStatus()
{
    static const auto globalMemoryStatus = systemFunction<GlobalMemoryStatusExFunction>(L"kernel32.dll", "GlobalMemoryStatusEx");
    if (globalMemoryStatus == nullptr) {
        return std::nullopt;
    }
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof status;
    if (!globalMemoryStatus(&status)) {
        return std::nullopt;
    }
    return GlobalMemoryStatus { status.dwMemoryLoad, status.ullTotalPhys, status.ullAvailPhys };
}

std::optional<SystemPowerStatus> readSystemPowerStatus()
{
    static const auto getPowerStatus = systemFunction<GetSystemPowerStatusFunction>(L"kernel32.dll", "GetSystemPowerStatus");
    if (getPowerStatus == nullptr) {
        return std::nullopt;
    }
    PowerStatusLayout status {};
    if (!getPowerStatus(&status)) {
        return std::nullopt;
    }
    return SystemPowerStatus { status.acLineStatus, status.batteryLifePercent, status.systemStatusFlag, status.batteryLifeTime };
}

} // namespace brenvik::win32
