#pragma once

#include "base/app_container.h"
#include "base/holder.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace brenvik {

// The interface language, "ar" or "en". It starts from the language start-up
// resolved; a change is published only after the process-wide language has
// switched, so everything that reads the current catalogue agrees with it.
class LocaleNotifier : public Holder {
    Q_OBJECT
public:
    explicit LocaleNotifier(AppContainer& container);

    const QString& locale() const { return m_locale; }

    // Applies the language at once, then stores it (in the portable language
    // file for a portable copy, and under app_locale). Storing failures are
    // swallowed; choosing the current language changes and writes nothing.
    QCoro::Task<void> setLocale(QString locale);

private:
    AppContainer& m_container;
    QString m_locale;
};

inline const HolderDef<LocaleNotifier> localeHolder {
    "locale", [](AppContainer& c) { return std::make_unique<LocaleNotifier>(c); }};

} // namespace brenvik
