#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "base/install_location.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace brenvik {

// The first candidate that names a supported language, walking the portable
// file, the saved setting, the installer's registry value and then the Windows
// display languages in Windows' order; "en" when none does.
QString chooseStartupLocale(const std::optional<QString>& registryValue, const std::optional<QString>& portableFileValue,
                            const std::optional<QString>& savedValue, const QStringList& windowsLanguages);

// Where the start language can come from. Each reader answers none (or an
// empty list) for a source it cannot read; none of them throws.
struct StartLocaleSources {
    std::function<InstallLocation()> installLocation;
    std::function<QCoro::Task<std::optional<QString>>()> savedLocale;
    std::function<std::optional<QString>()> installLanguage;
    std::function<QStringList()> preferredUiLanguages;
};

// Reads every source in turn and chooses the start language; never fails.
QCoro::Task<QString> resolveStartLocale(StartLocaleSources sources);

// The language start-up resolved; the language holder starts from it.
inline const HolderDef<ValueHolder<QString>> startLocaleHolder {
    "startLocale", [](AppContainer&) { return std::make_unique<ValueHolder<QString>>(QStringLiteral("ar")); }};

} // namespace brenvik
