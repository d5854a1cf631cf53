#include "base/start_locale.h"

#include "base/locale_codes.h"

#include <exception>
#include <vector>

namespace brenvik {

QString chooseStartupLocale(const std::optional<QString>& registryValue, const std::optional<QString>& portableFileValue,
                            const std::optional<QString>& savedValue, const QStringList& windowsLanguages)
{
    std::vector<std::optional<QString>> candidates = {portableFileValue, savedValue, registryValue};
    for (const QString& language : windowsLanguages) {
        candidates.emplace_back(language);
    }
    for (const std::optional<QString>& candidate : candidates) {
        if (const std::optional<QString> locale = localeFromCode(candidate)) {
            return *locale;
        }
    }
    return QStringLiteral("en");
}

namespace {

template <typename T, typename F>
T orFallback(F&& read, T fallback)
{
    try {
        return read();
    } catch (...) {
        return fallback;
    }
}

} // namespace

QCoro::Task<QString> resolveStartLocale(StartLocaleSources sources)
{
    const InstallLocation location = orFallback<InstallLocation>(sources.installLocation, InstallLocation {});
    const std::optional<QString> portable = readPortableLanguageFile(location);
    std::optional<QString> saved;
    try {
        saved = co_await sources.savedLocale();
    } catch (...) {
        saved = std::nullopt;
    }
    const std::optional<QString> registry = orFallback<std::optional<QString>>(sources.installLanguage, std::nullopt);
    const QStringList windows = orFallback<QStringList>(sources.preferredUiLanguages, QStringList {});
    co_return chooseStartupLocale(registry, portable, saved, windows);
}

} // namespace brenvik
