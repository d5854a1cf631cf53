#include "history/history_entries.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "scan/device_labels.h"

#include <algorithm>

namespace brenvik {

QColor gradeColor(const QString& grade)
{
    if (grade.isEmpty()) {
        return health::unknown;
    }
    if (grade.startsWith(u'A')) {
        return health::good;
    }
    if (grade.startsWith(u'B')) {
        return health::lime;
    }
    return grade == QLatin1String("C") ? health::warning : health::critical;
}

QString historyQuery(const QString& fieldText)
{
    return fieldText.trimmed();
}

std::vector<DeviceHistoryEntry> filterHistoryEntries(const std::vector<DeviceHistoryEntry>& entries, const QString& query)
{
    if (query.isEmpty()) {
        return entries;
    }
    std::vector<DeviceHistoryEntry> kept;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept), [&query](const DeviceHistoryEntry& entry) {
        return entry.device.manufacturer.contains(query, Qt::CaseSensitive) || entry.device.model.contains(query, Qt::CaseSensitive);
    });
    return kept;
}

QString historyEntryTitle(const Device& device)
{
    return joinNonEmpty({ device.manufacturer, device.model }, QStringLiteral(" — "));
}

QString historyEntryBadge(const DeviceHistoryEntry& entry)
{
    if (!entry.latestSession || entry.latestSession->overallGrade.isEmpty()) {
        return QStringLiteral("?");
    }
    return entry.latestSession->overallGrade;
}

QString historyEntrySubtitle(const std::optional<ScanSession>& latest, const QDateTime& now, const AppLocalizations& l)
{
    if (!latest) {
        return l.historyNoSessions();
    }
    const std::int64_t seconds = std::max<std::int64_t>(latest->startedAt.secsTo(now), 0);
    QString subtitle = l.historyLastScan().arg(formatDurationShort(seconds, l));
    if (!latest->customerName.isEmpty()) {
        subtitle += QStringLiteral(" — ") + latest->customerName;
    }
    return subtitle;
}

} // namespace brenvik
