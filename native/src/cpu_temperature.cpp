#include "cpu_temperature.h"

#include "pawnio.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace brenvik::native {

namespace {

constexpr std::uint32_t kTemperatureTarget = 0x1A2;
constexpr std::uint32_t kPackageThermalStatus = 0x1B1;
constexpr std::uint32_t kCoreThermalStatus = 0x19C;

// TjMax outside this range means the register does not hold a temperature target.
constexpr int kLowestTjMax = 60;
constexpr int kHighestTjMax = 130;

int tjMaxOf(std::uint64_t temperatureTarget)
{
    return static_cast<int>((temperatureTarget >> 16) & 0xFFu);
}

// The digital readout counts degrees below TjMax.
int degreesBelowTjMax(std::uint64_t thermalStatus)
{
    return static_cast<int>((thermalStatus >> 16) & 0x7Fu);
}

bool readingValid(std::uint64_t thermalStatus)
{
    return ((thermalStatus >> 31) & 1u) != 0;
}

} // namespace

DriverCode CpuTemperatureSensor::open(const std::uint8_t* module, std::int32_t size, std::int32_t* lastError)
{
    if (lastError != nullptr) {
        *lastError = 0;
    }
    const std::lock_guard lock(m_mutex);
    if (m_device != kInvalidDevice) {
        return DriverCode::ok;
    }
    if (module == nullptr || size < 1) {
        return DriverCode::badArguments;
    }
    if (!isSupportedCpu()) {
        return DriverCode::unsupported;
    }
    const pawnio::Connection connection = pawnio::connect(m_io, std::span(module, static_cast<std::size_t>(size)));
    if (lastError != nullptr) {
        *lastError = static_cast<std::int32_t>(connection.error);
    }
    m_device = connection.handle;
    return connection.code;
}

DriverCode CpuTemperatureSensor::read(double* package, double* core, std::int32_t* tjMax)
{
    if (package == nullptr || core == nullptr || tjMax == nullptr) {
        return DriverCode::badArguments;
    }
    *package = std::numeric_limits<double>::quiet_NaN();
    *core = std::numeric_limits<double>::quiet_NaN();
    *tjMax = 0;

    const std::lock_guard lock(m_mutex);
    if (m_device == kInvalidDevice) {
        return DriverCode::notOpen;
    }
    const ThermalSupport support = queryIntelThermalSupport(m_cpu);
    if (!support.supported) {
        return DriverCode::unsupported;
    }
    const std::optional<std::uint64_t> target = readMsr(kTemperatureTarget);
    if (!target) {
        return DriverCode::readFailed;
    }
    const int maximum = tjMaxOf(*target);
    if (maximum < kLowestTjMax || maximum > kHighestTjMax) {
        return DriverCode::readFailed;
    }
    *tjMax = maximum;

    if (support.packageSensor) {
        if (const auto status = readMsr(kPackageThermalStatus)) {
            const int celsius = maximum - degreesBelowTjMax(*status);
            if (celsius > 0) {
                *package = celsius;
            }
        }
    }
    // The cores are only the fallback when the package gave nothing.
    if (std::isnan(*package)) {
        if (const std::optional<double> hottest = hottestCore(maximum)) {
            *core = *hottest;
        }
    }
    return std::isnan(*package) && std::isnan(*core) ? DriverCode::readFailed : DriverCode::ok;
}

void CpuTemperatureSensor::close()
{
    const std::lock_guard lock(m_mutex);
    pawnio::disconnect(m_io, m_device);
}

std::optional<std::uint64_t> CpuTemperatureSensor::readMsr(std::uint32_t msr)
{
    const auto request = pawnio::encodeRequest<1>("ioctl_read_msr", { msr });
    std::array<std::uint64_t, 1> reply {};
    if (!pawnio::execute(m_io, m_device, request, reply)) {
        return std::nullopt;
    }
    return reply[0];
}

std::optional<double> CpuTemperatureSensor::hottestCore(int tjMax)
{
    const std::optional<std::uint64_t> allowed = m_cpu.processAffinityMask();
    if (!allowed) {
        return std::nullopt;
    }
    std::optional<double> best;
    for (unsigned processor = 0; processor < 64; ++processor) {
        const std::uint64_t single = std::uint64_t { 1 } << processor;
        if ((*allowed & single) == 0) {
            continue;
        }
        // The core register answers for the processor the thread runs on, so visit each in turn.
        const std::optional<std::uint64_t> previous = m_cpu.bindThread(single);
        if (!previous) {
            continue;
        }
        const std::optional<std::uint64_t> status = readMsr(kCoreThermalStatus);
        m_cpu.restoreThread(*previous);
        if (!status || !readingValid(*status)) {
            continue;
        }
        const int celsius = tjMax - degreesBelowTjMax(*status);
        if (celsius > 0 && (!best || celsius > *best)) {
            best = celsius;
        }
    }
    return best;
}

} // namespace brenvik::native
