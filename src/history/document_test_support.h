#pragma once

#include "base/app_localizations.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace brenvik::testing {

inline const AppLocalizations& english()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("en")));
}

inline const AppLocalizations& arabic()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("ar")));
}

// A fenced text written out by hand: "|" stands for a left-to-right mark.
inline QString marks(QString text)
{
    return text.replace(u'|', QChar(0x200E));
}

// Sets or clears an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<QString>& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name)) {
            m_old = qEnvironmentVariable(name);
        }
        if (value) {
            qputenv(name, value->toUtf8());
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        if (m_old) {
            qputenv(m_name, m_old->toUtf8());
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<QString> m_old;
};

} // namespace brenvik::testing
