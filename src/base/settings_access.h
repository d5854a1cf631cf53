#pragma once

#include "base/app_container.h"
#include "base/holder.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

namespace brenvik {

// The two settings operations the language and theme holders need. The
// database sits in a layer above this one, so the application attaches its
// settings table here when it builds its container (tests attach their own).
struct SettingsAccess {
    std::function<QCoro::Task<std::optional<QString>>(QString key)> read;
    std::function<QCoro::Task<void>(QString key, QString value)> write;
};

class SettingsUnavailableError : public std::runtime_error {
public:
    SettingsUnavailableError() : std::runtime_error("no settings store is attached to this container") { }
};

// Until a store is attached every operation fails, as with a database that
// cannot be opened: the holders then keep their defaults for this run.
inline const HolderDef<ValueHolder<SettingsAccess>> settingsAccessHolder {
    "settingsAccess", [](AppContainer&) {
        return std::make_unique<ValueHolder<SettingsAccess>>(SettingsAccess {
            [](QString) -> QCoro::Task<std::optional<QString>> { throw SettingsUnavailableError(); },
            [](QString, QString) -> QCoro::Task<void> { throw SettingsUnavailableError(); },
        });
    }};

} // namespace brenvik
