// The exported C functions: each hands its arguments to the portable rules
// with the real processor and devices, and turns anything thrown into a result
// code, since nothing may cross the C boundary.
#include "brenvik_native.h"
#include "cpu.h"
#include "cpu_temperature.h"
#include "dell_fan.h"
#include "net_counters.h"
#include "nvme_log.h"
#include "windows_platform.h"

// The Windows headers must come in this order.
// clang-format off
#include <winsock2.h>
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

namespace {

using namespace brenvik::native;

// Created on first use, so loading the library does no work.
WindowsDeviceIo& deviceIo()
{
    static WindowsDeviceIo io;
    return io;
}

WindowsCpu& processor()
{
    static WindowsCpu cpu;
    return cpu;
}

CpuTemperatureSensor& temperatureSensor()
{
    static CpuTemperatureSensor sensor(deviceIo(), processor());
    return sensor;
}

DellFanController& fanController()
{
    static DellFanController controller(deviceIo());
    return controller;
}

template <typename Call> std::int32_t guarded(std::int32_t onFailure, Call&& call) noexcept
{
    try {
        return static_cast<std::int32_t>(call());
    } catch (...) {
        return onFailure;
    }
}

constexpr auto kReadFailed = static_cast<std::int32_t>(DriverCode::readFailed);

InterfaceRow rowOf(const MIB_IF_ROW2& row)
{
    return InterfaceRow { row.InterfaceLuid.Value, row.InOctets, row.OutOctets, static_cast<std::uint32_t>(row.Type),
        static_cast<std::uint32_t>(row.OperStatus), row.InterfaceAndOperStatusFlags.HardwareInterface != 0,
        row.InterfaceAndOperStatusFlags.FilterInterface != 0 };
}

} // namespace

extern "C" {

void GetCpuBrandStringRaw(char* destination, int32_t size)
{
    copyBrandString(processor(), destination, size);
}

int32_t IsHypervisorPresentRaw(void)
{
    return hypervisorPresent(processor()) ? 1 : 0;
}

int32_t CpuTempIsSupportedCpu(void)
{
    return temperatureSensor().isSupportedCpu() ? 1 : 0;
}

int32_t CpuTempOpen(const uint8_t* module, int32_t size, int32_t* lastError)
{
    return guarded(kReadFailed, [&] { return temperatureSensor().open(module, size, lastError); });
}

int32_t CpuTempRead(double* package, double* core, int32_t* tjMax)
{
    return guarded(kReadFailed, [&] { return temperatureSensor().read(package, core, tjMax); });
}

void CpuTempClose(void)
{
    guarded(0, [] {
        temperatureSensor().close();
        return 0;
    });
}

int32_t DellFanOpen(const uint8_t* module, int32_t size, int32_t* lastError)
{
    return guarded(kReadFailed, [&] { return fanController().open(module, size, lastError); });
}

int32_t DellFanQuery(int32_t kind, int32_t fan, int32_t state, int32_t* value)
{
    return guarded(kReadFailed, [&] { return fanController().query(kind, fan, state, value); });
}

void DellFanClose(void)
{
    guarded(0, [] {
        fanController().close();
        return 0;
    });
}

int32_t NvmeReadHealthLog(int32_t disk, uint8_t* buffer, int32_t size, int32_t* lastError)
{
    return guarded(static_cast<std::int32_t>(NvmeCode::readFailed),
        [&] { return readNvmeHealthLog(deviceIo(), disk, buffer, size, lastError); });
}

int32_t ReadNetInterfaceCounters(NetInterfaceCounters* records, int32_t capacity)
{
    if (records == nullptr || capacity < 1) {
        return -1;
    }
    MIB_IF_TABLE2* table = nullptr;
    if (GetIfTable2(&table) != NO_ERROR || table == nullptr) {
        return -1;
    }
    const std::int32_t written = guarded(-1, [&] {
        return collectCounters(
            table->NumEntries, [table](std::size_t i) { return rowOf(table->Table[i]); }, records, capacity);
    });
    FreeMibTable(table);
    return written;
}

} // extern "C"
