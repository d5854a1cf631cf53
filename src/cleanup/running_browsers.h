#pragma once

#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

namespace brenvik {

// The browsers whose running process holds their cache files: "chrome",
// "msedge", "brave", "vivaldi", "opera", "firefox" (each key + ".exe" is its process).
const QStringList& browserKeys();

// "Chrome", "Edge", "Brave", "Vivaldi", "Opera", "Firefox"; the key itself for another.
QString browserDisplayName(const QString& key);

// The WQL filter of the process query: "Name='chrome.exe' OR Name='msedge.exe' OR ...".
QString runningBrowsersFilter();

// The keys of the browsers that have a running process (Win32_Process); the
// empty set when the query fails.
QCoro::Task<QSet<QString>> findRunningBrowsers(SystemQueryService& service);

} // namespace brenvik
