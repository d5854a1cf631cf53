#include "hwtest/ui/stress_gallery.h"

#include "base/app_router.h"
#include "hwtest/scripted_stress_sensors.h"
#include "hwtest/stress_holders.h"

#include <QCoreApplication>
#include <QEvent>

#include <cmath>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

// Readings from `from` to `to` over `count` ticks, with a little unrest.
std::deque<std::optional<double>> ramp(double from, double to, int count, double unrest = 1.5)
{
    std::deque<std::optional<double>> values;
    for (int i = 0; i < count; ++i) {
        const double share = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
        values.push_back(std::round((from + (to - from) * share + unrest * std::sin(i * 1.7)) * 10) / 10);
    }
    return values;
}

std::deque<ScriptedGpuSensors::Counters> utilization(const std::deque<std::optional<double>>& percents)
{
    std::deque<ScriptedGpuSensors::Counters> counters;
    for (const std::optional<double>& percent : percents) {
        counters.push_back({ { engineRow("pid_4212_luid_0x0_phys_0_eng_0_engtype_3D", percent.value_or(0)) }, !percent });
    }
    return counters;
}

std::deque<std::optional<CpuTemperature>> processor(const std::deque<std::optional<double>>& celsius, CpuTempSource source)
{
    std::deque<std::optional<CpuTemperature>> readings;
    for (const std::optional<double>& value : celsius) {
        readings.push_back(value ? std::optional<CpuTemperature>(CpuTemperature { *value, source }) : std::nullopt);
    }
    return readings;
}

// How a scene makes its notifier: from the scene's scripted sensors and clock.
template <typename Notifier, typename Sensors>
using MakeNotifier = std::function<std::unique_ptr<Notifier>(AppContainer&, const Sensors&, std::shared_ptr<ManualStressTime>)>;

// The route's page on scripted sensors, its run played through `firings`
// seconds of a manual clock (none: the page as it opens).
template <typename Notifier, typename Sensors>
void addRunScene(GalleryRegistry& registry, const QString& route, const QString& name,
    const HolderDef<WatchedNotifier<Notifier>>& holderDef, std::chrono::microseconds duration, int firings,
    std::function<void(Sensors&)> script, MakeNotifier<Notifier, Sensors> make)
{
    registry.add(name, [=, &holderDef](GalleryFrame& frame) {
        // The scene before's page lets its notifier go only once deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto time = std::make_shared<ManualStressTime>();
        Sensors sensors;
        script(sensors);
        AppContainer& container = frame.container();
        WatchedNotifier<Notifier>& holder = container.read(holderDef);
        holder.setFactory([&container, sensors, time, make] { return make(container, sensors, time); });
        frame.router().push(route);
        frame.settle();
        if (firings > 0) {
            holder.current()->start(duration);
            for (int firing = 0; firing < firings && holder.current()->isRunning(); ++firing) {
                time->tick();
            }
            // Twice: the charts move into place over 150 ms.
            frame.settle();
            frame.settle();
        }
        frame.saveWindow(name);
    });
}

void gpuScene(GalleryRegistry& registry, const QString& state, std::chrono::microseconds duration, int firings,
    std::function<void(ScriptedGpuSensors&)> script)
{
    addRunScene<GpuStressNotifier, ScriptedGpuSensors>(registry, QStringLiteral("/details/display/stress"),
        QStringLiteral("details-display-stress-") + state, gpuStressHolder, duration, firings, std::move(script),
        [](AppContainer&, const ScriptedGpuSensors& sensors, std::shared_ptr<ManualStressTime> time) {
            return std::make_unique<GpuStressNotifier>(
                std::make_unique<ScriptedGpuSensors>(sensors), nullptr, StressRunnerOptions { std::move(time), [](bool) {} });
        });
}

void cpuScene(GalleryRegistry& registry, const QString& state, std::chrono::microseconds duration, int firings,
    std::function<void(ScriptedCpuSensors&)> script)
{
    addRunScene<CpuStressNotifier, ScriptedCpuSensors>(registry, QStringLiteral("/details/cpu/stress"),
        QStringLiteral("details-cpu-stress-") + state, cpuStressHolder, duration, firings, std::move(script),
        [](AppContainer& container, const ScriptedCpuSensors& sensors, std::shared_ptr<ManualStressTime> time) {
            // The program's flag, so the page answers a stuck zone as it would.
            return std::make_unique<CpuStressNotifier>(std::make_unique<ScriptedCpuSensors>(sensors),
                container.read(fixedAcpiSensorFlag), CpuStressOptions { { std::move(time), [](bool) {} }, [] { return 1; } });
        });
}

std::deque<std::optional<CpuTempReading>> silicon(const std::deque<std::optional<double>>& celsius)
{
    std::deque<std::optional<CpuTempReading>> readings;
    for (const std::optional<double>& value : celsius) {
        readings.push_back(CpuTempReading { value, std::nullopt });
    }
    return readings;
}

std::deque<std::optional<Json>> clocks(const std::deque<std::optional<double>>& mhz)
{
    std::deque<std::optional<Json>> rows;
    for (const std::optional<double>& value : mhz) {
        rows.push_back(value ? std::optional<Json>(clockRow(static_cast<std::int64_t>(*value))) : std::nullopt);
    }
    return rows;
}

std::deque<std::vector<Json>> windowsFans(const std::deque<std::optional<double>>& rpm)
{
    std::deque<std::vector<Json>> rows;
    for (const std::optional<double>& value : rpm) {
        rows.push_back({ fanRow(static_cast<std::int64_t>(value.value_or(0))) });
    }
    return rows;
}

void registerGpuScenes(GalleryRegistry& registry)
{
    gpuScene(registry, QStringLiteral("no-sensor"), 3min, 0, [](ScriptedGpuSensors&) {});
    gpuScene(registry, QStringLiteral("live"), 3min, 40, [](ScriptedGpuSensors& s) {
        s.counters = utilization(ramp(93, 98, 60, 2));
        s.gpu = ramp(52, 79, 60);
    });
    gpuScene(registry, QStringLiteral("result-healthy"), 60s, 60, [](ScriptedGpuSensors& s) {
        s.counters = utilization(ramp(94, 99, 70, 1.5));
        s.gpu = ramp(50, 78, 70);
    });
    gpuScene(registry, QStringLiteral("result-unstable"), 45s, 45, [](ScriptedGpuSensors& s) {
        std::deque<std::optional<double>> percents = ramp(92, 98, 30, 2);
        percents.push_back(std::nullopt);
        s.counters = utilization(percents);
        s.cpu = processor(ramp(58, 74, 50), CpuTempSource::acpiZone);
    });
    gpuScene(registry, QStringLiteral("result-overheating"), 3min, 60, [](ScriptedGpuSensors& s) {
        s.counters = utilization(ramp(95, 99, 60, 1));
        s.gpu = ramp(70, 98, 40, 0.5);
    });
    gpuScene(registry, QStringLiteral("result-unknownMetrics"), 60s, 60, [](ScriptedGpuSensors& s) {
        s.counters = utilization({ std::nullopt });
        s.cpu = processor(ramp(55, 71, 70), CpuTempSource::silicon);
    });
    gpuScene(registry, QStringLiteral("result-lowUtilization"), 60s, 60, [](ScriptedGpuSensors& s) {
        s.counters = utilization(ramp(14, 22, 70, 4));
        s.cpu = processor(ramp(52, 63, 70), CpuTempSource::acpiZone);
    });
}

void registerCpuScenes(GalleryRegistry& registry)
{
    cpuScene(registry, QStringLiteral("no-sensor"), 3min, 0, [](ScriptedCpuSensors&) {});
    cpuScene(registry, QStringLiteral("live"), 3min, 45, [](ScriptedCpuSensors& s) {
        s.native = silicon(ramp(58, 84, 70));
        s.counters = clocks(ramp(3400, 3150, 70, 40));
        s.fans = windowsFans(ramp(2400, 4300, 70, 60));
    });
    cpuScene(registry, QStringLiteral("result-healthy"), 60s, 60, [](ScriptedCpuSensors& s) {
        s.native = silicon(ramp(60, 79, 70));
        s.counters = clocks(ramp(3350, 3250, 70, 30));
        s.fans = windowsFans(ramp(2600, 4100, 70, 50));
    });
    cpuScene(registry, QStringLiteral("result-throttling"), 60s, 60, [](ScriptedCpuSensors& s) {
        s.native = silicon(ramp(66, 93, 70, 0.8));
        s.counters = clocks(ramp(3400, 2450, 70, 30));
        s.dell = { std::vector<int> { 3900, 4100 } };
    });
    cpuScene(registry, QStringLiteral("result-overheating"), 3min, 60, [](ScriptedCpuSensors& s) {
        s.native = silicon(ramp(72, 98, 40, 0.4));
        s.counters = clocks(ramp(3300, 2900, 70, 30));
        s.fans = windowsFans(ramp(3800, 5200, 70, 40));
    });
    cpuScene(registry, QStringLiteral("result-throttlingUnmeasured"), 60s, 60, [](ScriptedCpuSensors& s) {
        s.zone = ramp(64, 88, 70, 0.6);
    });
    // Last: the stuck zone it finds sets the program's flag for the rest of the window.
    cpuScene(registry, QStringLiteral("result-fixedSensor"), 3min, 60, [](ScriptedCpuSensors& s) {
        s.zone = { 50.0 };
        s.counters = clocks(ramp(3300, 3100, 70, 30));
    });
}

} // namespace

void registerStressGallery(GalleryRegistry& registry)
{
    registerGpuScenes(registry);
    registerCpuScenes(registry);
}

} // namespace brenvik
