#include "base/locale_notifier.h"

#include "base/app_localizations.h"
#include "base/install_location.h"
#include "base/settings_access.h"
#include "base/start_locale.h"

#include <QPointer>

namespace brenvik {

LocaleNotifier::LocaleNotifier(AppContainer& container) : m_container(container)
{
    applyLocale(container.read(startLocaleHolder).value());
    m_locale = currentAppLocalizations().localeName();
}

QCoro::Task<void> LocaleNotifier::setLocale(QString locale)
{
    applyLocale(locale);
    const QString applied = currentAppLocalizations().localeName();
    if (applied == m_locale) {
        co_return;
    }
    m_locale = applied;
    emit changed();

    writePortableLanguageFile(m_container.read(installLocationHolder).value(), applied);
    const SettingsAccess access = m_container.read(settingsAccessHolder).value();
    try {
        co_await access.write(QStringLiteral("app_locale"), applied);
    } catch (...) {
        // The language holds for this run; the next start uses the older one.
    }
}

} // namespace brenvik
