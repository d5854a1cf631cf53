#pragma once

#include "base/app_localizations.h"

#include <QLocale>
#include <QString>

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

} // namespace brenvik::testing
