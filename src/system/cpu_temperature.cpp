#include "system/cpu_temperature.h"

#include "system/enum_names.h"
#include "system/json_readers.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace brenvik {

namespace {

SiliconTempStatus siliconStatusOfCode(std::int32_t code)
{
    switch (code) {
    case 0:
        return SiliconTempStatus::ok;
    case 1:
        return SiliconTempStatus::driverMissing;
    case 2:
        return SiliconTempStatus::accessDenied;
    case 3:
        return SiliconTempStatus::moduleRejected;
    case 4:
        return SiliconTempStatus::unsupportedCpu;
    default:
        return SiliconTempStatus::readFailed;
    }
}

std::optional<double> plausible(double celsius)
{
    return isPlausibleTemperature(celsius) ? std::optional<double>(celsius) : std::nullopt;
}

// The hottest plausible zone of one class; any failure of the query is none.
QCoro::Task<std::optional<double>> hottestZone(
    SystemQueryService& service, QString className, QString property, QString cimNamespace)
{
    std::vector<Json> rows;
    // Built apart: GCC mishandles a braced list inside a co_await expression.
    const QStringList properties(property);
    try {
        rows = co_await service.queryCim(className, properties, std::nullopt, cimNamespace);
    } catch (...) {
        co_return std::nullopt;
    }
    std::optional<double> hottest;
    const std::string key = property.toStdString();
    for (const Json& row : rows) {
        // Tenths of a kelvin.
        const std::int64_t tenthsKelvin = parseLenientInt(jsonField(row, key));
        if (tenthsKelvin <= 0) {
            continue;
        }
        const std::optional<double> celsius = plausible(static_cast<double>(tenthsKelvin) / 10.0 - 273.15);
        if (celsius && (!hottest || *celsius > *hottest)) {
            hottest = celsius;
        }
    }
    co_return hottest;
}

std::optional<CpuTemperature> fromSilicon(const std::optional<CpuTempReading>& reading)
{
    if (!reading) {
        return std::nullopt;
    }
    const std::optional<double> value = reading->package ? reading->package : reading->hottestCore;
    if (!value) {
        return std::nullopt;
    }
    return CpuTemperature { *value, CpuTempSource::silicon };
}

} // namespace

QString toString(SiliconTempStatus status)
{
    return enumValueName(kSiliconTempStatusNames, status);
}

std::optional<SiliconTempStatus> parseSiliconTempStatus(std::string_view name)
{
    return parseEnumValueName<SiliconTempStatus>(kSiliconTempStatusNames, name);
}

bool isPlausibleTemperature(double celsius)
{
    return celsius > 0.0 && celsius < 150.0;
}

PawnIoCpuTemp::PawnIoCpuTemp(std::function<const NativeLibrary*()> library, QString modulePath)
    : m_library(std::move(library))
    , m_modulePath(std::move(modulePath))
{
}

const std::optional<CpuTempBindings>& PawnIoCpuTemp::bindings()
{
    if (!m_bindAttempted) {
        m_bindAttempted = true;
        m_bindings = CpuTempBindings::bind(m_library());
    }
    return m_bindings;
}

bool PawnIoCpuTemp::isSupported()
{
    if (!m_supported) {
        const std::optional<CpuTempBindings>& bound = bindings();
        m_supported = bound && bound->isSupportedCpu() == 1;
    }
    return *m_supported;
}

SiliconTempStatus PawnIoCpuTemp::open()
{
    if (!bindings()) {
        return SiliconTempStatus::nativeMissing;
    }
    if (!isSupported()) {
        return SiliconTempStatus::unsupportedCpu;
    }
    const std::optional<std::vector<std::uint8_t>> module = readPawnIoModule(m_modulePath);
    if (!module) {
        return SiliconTempStatus::moduleMissing;
    }
    std::int32_t lastError = 0;
    return siliconStatusOfCode(m_bindings->open(module->data(), static_cast<std::int32_t>(module->size()), &lastError));
}

std::optional<CpuTempReading> PawnIoCpuTemp::read()
{
    if (!m_opened) {
        if (m_status != SiliconTempStatus::ok) {
            return std::nullopt;
        }
        m_status = open();
        if (m_status != SiliconTempStatus::ok) {
            return std::nullopt;
        }
        m_opened = true;
    }
    double package = 0;
    double core = 0;
    std::int32_t tjMax = 0;
    m_status = siliconStatusOfCode(m_bindings->read(&package, &core, &tjMax));
    if (m_status != SiliconTempStatus::ok) {
        return std::nullopt;
    }
    CpuTempReading reading { plausible(package), plausible(core) };
    if (!reading.package && !reading.hottestCore) {
        m_status = SiliconTempStatus::readFailed;
        return std::nullopt;
    }
    return reading;
}

void PawnIoCpuTemp::reset()
{
    if (m_opened) {
        m_bindings->close();
    }
    m_opened = false;
    m_status = SiliconTempStatus::ok;
}

QCoro::Task<std::optional<double>> readThermalZoneTemperature(SystemQueryService& service)
{
    if (const std::optional<double> zone = co_await hottestZone(service, QStringLiteral("MSAcpi_ThermalZoneTemperature"),
            QStringLiteral("CurrentTemperature"), QStringLiteral("root\\wmi"))) {
        co_return zone;
    }
    co_return co_await hottestZone(service, QStringLiteral("Win32_PerfFormattedData_Counters_ThermalZoneInformation"),
        QStringLiteral("HighPrecisionTemperature"), QStringLiteral("root\\cimv2"));
}

QCoro::Task<std::optional<CpuTemperature>> readCpuTemperature(CpuTempNative& native, SystemQueryService& service)
{
    return readCpuTemperatureForThermalTest(native, service, false);
}

QCoro::Task<std::optional<CpuTemperature>> readCpuTemperatureForThermalTest(
    CpuTempNative& native, SystemQueryService& service, bool skipThermalZone)
{
    if (const std::optional<CpuTemperature> silicon = fromSilicon(native.read())) {
        co_return silicon;
    }
    if (skipThermalZone) {
        co_return std::nullopt;
    }
    if (const std::optional<double> zone = co_await readThermalZoneTemperature(service)) {
        co_return CpuTemperature { *zone, CpuTempSource::acpiZone };
    }
    co_return std::nullopt;
}

} // namespace brenvik
