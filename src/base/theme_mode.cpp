#include "base/theme_mode.h"

#include "base/settings_access.h"

#include <QPointer>

namespace brenvik {

namespace {

const QString kThemeModeKey = QStringLiteral("theme_mode");

QCoro::Task<void> storeQuietly(SettingsAccess access, QString key, QString value)
{
    try {
        co_await access.write(std::move(key), std::move(value));
    } catch (...) {
        // Not reported: the switch holds for this run either way.
    }
}

} // namespace

ThemeModeNotifier::ThemeModeNotifier(AppContainer& container) : m_container(container)
{
    load();
}

QCoro::Task<void> ThemeModeNotifier::load()
{
    const SettingsAccess access = m_container.read(settingsAccessHolder).value();
    QPointer<ThemeModeNotifier> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await access.read(kThemeModeKey);
    } catch (...) {
        co_return;
    }
    if (self && stored == QLatin1String("dark")) {
        self->setMode(ThemeMode::dark);
    }
}

void ThemeModeNotifier::toggle()
{
    setMode(isDark() ? ThemeMode::light : ThemeMode::dark);
    storeQuietly(m_container.read(settingsAccessHolder).value(), kThemeModeKey,
                 isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
}

void ThemeModeNotifier::setMode(ThemeMode mode)
{
    m_mode = mode;
    emit changed();
}

} // namespace brenvik
