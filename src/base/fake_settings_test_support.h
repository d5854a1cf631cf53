#pragma once

#include "base/settings_access.h"

#include <QStringList>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace brenvik::testing {

// A settings table that answers on a later turn of the event loop, as the
// database does, records every write in order and can be made to fail.
struct FakeSettings {
    std::map<QString, QString> values;
    QStringList writes;
    bool failing = false;

    SettingsAccess access()
    {
        using namespace std::chrono_literals;
        return SettingsAccess {
            [this](QString key) -> QCoro::Task<std::optional<QString>> {
                co_await QCoro::sleepFor(1ms);
                if (failing) {
                    throw std::runtime_error("disk I/O error");
                }
                const auto found = values.find(key);
                co_return found == values.end() ? std::nullopt : std::optional<QString>(found->second);
            },
            [this](QString key, QString value) -> QCoro::Task<void> {
                co_await QCoro::sleepFor(1ms);
                if (failing) {
                    throw std::runtime_error("disk I/O error");
                }
                writes << key + QLatin1Char('=') + value;
                values[key] = value;
            },
        };
    }

    // Makes this table the settings store of `container`.
    void attachTo(AppContainer& container)
    {
        container.overrideWith(settingsAccessHolder,
                               [this](AppContainer&) { return std::make_unique<ValueHolder<SettingsAccess>>(access()); });
    }
};

} // namespace brenvik::testing
