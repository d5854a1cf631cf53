#pragma once

#include "base/app_container.h"
#include "data/history_holders.h"
#include "hwtest/cpu_stress_notifier.h"
#include "hwtest/gpu_stress_notifier.h"
#include "system/cpu_temperature.h"
#include "system/dell_fan.h"
#include "system/system_query_service.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace brenvik {

// A notifier that lives while a page watches it: made on the first watch and
// disposed, cancelling a run in progress, when the last watch ends; so the
// next visit starts from the idle state.
template <typename Notifier>
class WatchedNotifier : public Holder {
public:
    using Factory = std::function<std::unique_ptr<Notifier>()>;

    explicit WatchedNotifier(Factory create)
        : m_create(std::move(create))
    {
    }

    [[nodiscard]] HolderWatch watch()
    {
        if (m_watchers++ == 0) {
            m_current = m_create();
        }
        return HolderWatch([self = QPointer<WatchedNotifier>(this)] {
            if (self && --self->m_watchers == 0) {
                self->m_current.reset();
            }
        });
    }

    // The notifier while watched, else null.
    Notifier* current() const { return m_current.get(); }

    // How the next notifier is made (tests and the gallery use scripted sensors).
    void setFactory(Factory create) { m_create = std::move(create); }

private:
    Factory m_create;
    int m_watchers = 0;
    std::unique_ptr<Notifier> m_current;
};

// The services are read when the holder is made, so the container disposes them after it.
inline const HolderDef<WatchedNotifier<GpuStressNotifier>> gpuStressHolder { "gpuStressNotifier", [](AppContainer& container) {
    SystemQueryService& service = container.read(systemQueryServiceHolder);
    CpuTempNative& native = cpuTempNativeOf(container);
    HistoryStore& history = container.read(historyStoreHolder);
    return std::make_unique<WatchedNotifier<GpuStressNotifier>>([&service, &native, &history] {
        return std::make_unique<GpuStressNotifier>(std::make_unique<SystemGpuStressSensors>(service, native), &history);
    });
} };

inline const HolderDef<WatchedNotifier<CpuStressNotifier>> cpuStressHolder { "cpuStressNotifier", [](AppContainer& container) {
    SystemQueryService& service = container.read(systemQueryServiceHolder);
    CpuTempNative& native = cpuTempNativeOf(container);
    DellFanNative& dellFan = container.read(dellFanNativeHolder);
    ValueHolder<bool>& fixedAcpiSensor = container.read(fixedAcpiSensorFlag);
    return std::make_unique<WatchedNotifier<CpuStressNotifier>>([&service, &native, &dellFan, &fixedAcpiSensor] {
        return std::make_unique<CpuStressNotifier>(
            std::make_unique<SystemCpuStressSensors>(service, native, dellFan), fixedAcpiSensor);
    });
} };

} // namespace brenvik
