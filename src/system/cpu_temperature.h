#pragma once

#include "base/app_container.h"
#include "system/native_library.h"
#include "system/pawnio_files.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace brenvik {

// How the processor's own sensors last answered.
enum class SiliconTempStatus {
    ok,
    driverMissing,
    accessDenied,
    moduleRejected,
    unsupportedCpu,
    readFailed,
    nativeMissing,
    moduleMissing,
};

inline constexpr std::array<std::string_view, 8> kSiliconTempStatusNames = {
    "ok",
    "driverMissing",
    "accessDenied",
    "moduleRejected",
    "unsupportedCpu",
    "readFailed",
    "nativeMissing",
    "moduleMissing",
};

QString toString(SiliconTempStatus status);
std::optional<SiliconTempStatus> parseSiliconTempStatus(std::string_view name);

enum class CpuTempSource {
    silicon,
    acpiZone,
};

// One read of the processor's sensors, in degrees Celsius; at least one of the
// two is present.
struct CpuTempReading {
    std::optional<double> package;
    std::optional<double> hottestCore;

    bool operator==(const CpuTempReading&) const = default;
};

// A processor temperature and where it came from.
struct CpuTemperature {
    double temperature = 0;
    CpuTempSource source = CpuTempSource::silicon;

    bool operator==(const CpuTemperature&) const = default;
};

// A temperature counts only strictly between 0 and 150 °C (NaN never does).
bool isPlausibleTemperature(double celsius);

// The processor's own temperature sensors through the native library and the
// PawnIO driver. The driver connection is opened by the first read and kept;
// an open that failed is not tried again until reset(). Synchronous: every
// call blocks for as long as the library takes.
class CpuTempNative {
public:
    virtual ~CpuTempNative() = default;

    // Whether the library says the processor has usable sensors; false
    // without the library. Asked once, then remembered.
    virtual bool isSupported() = 0;
    // None when the sensors gave nothing usable; status() then says why.
    virtual std::optional<CpuTempReading> read() = 0;
    virtual SiliconTempStatus status() const = 0;
    // Closes the connection this service opened and forgets any failure, so
    // the next read opens afresh (around an install or removal of the driver).
    virtual void reset() = 0;
};

class PawnIoCpuTemp final : public CpuTempNative {
public:
    // `library` gives the library to bind against (the process's by default);
    // `modulePath` is the IntelMSR module file.
    PawnIoCpuTemp(std::function<const NativeLibrary*()> library, QString modulePath);

    bool isSupported() override;
    std::optional<CpuTempReading> read() override;
    SiliconTempStatus status() const override { return m_status; }
    void reset() override;

private:
    const std::optional<CpuTempBindings>& bindings();
    SiliconTempStatus open();

    std::function<const NativeLibrary*()> m_library;
    QString m_modulePath;
    bool m_bindAttempted = false;
    std::optional<CpuTempBindings> m_bindings;
    std::optional<bool> m_supported;
    bool m_opened = false;
    SiliconTempStatus m_status = SiliconTempStatus::ok;
};

// The hottest ACPI thermal zone that Windows publishes, in degrees Celsius;
// none when no zone gives a plausible value. Never fails.
QCoro::Task<std::optional<double>> readThermalZoneTemperature(SystemQueryService& service);

// The processor's own sensors when they answer, else the thermal zones; none
// when neither gives a value. Never fails.
QCoro::Task<std::optional<CpuTemperature>> readCpuTemperature(CpuTempNative& native, SystemQueryService& service);

// As readCpuTemperature, except that with skipThermalZone the thermal zones
// are not asked at all (the thermal stress test found them stuck).
QCoro::Task<std::optional<CpuTemperature>> readCpuTemperatureForThermalTest(
    CpuTempNative& native, SystemQueryService& service, bool skipThermalZone);

inline const HolderDef<CpuTempNative> cpuTempNativeHolder { "cpuTempNative", [](AppContainer&) {
    return std::make_unique<PawnIoCpuTemp>(nativeLibrary, pawnIoFilePath(QStringLiteral("IntelMSR.bin")));
} };

// The single CPU temperature service of the container.
inline CpuTempNative& cpuTempNativeOf(AppContainer& container)
{
    return container.read(cpuTempNativeHolder);
}

} // namespace brenvik
