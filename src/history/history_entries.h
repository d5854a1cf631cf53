#pragma once

#include "data/history_records.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class AppLocalizations;

// A grade's colour on the screens: "A…" green, "B…" lime, exactly "C" amber,
// any other text red, none grey.
QColor gradeColor(const QString& grade);

// The search as the history page stores it: the field's text trimmed.
QString historyQuery(const QString& fieldText);

// The entries whose maker or model holds the query, matched case-sensitively;
// every entry for an empty query.
std::vector<DeviceHistoryEntry> filterHistoryEntries(const std::vector<DeviceHistoryEntry>& entries, const QString& query);

// Maker and model, the non-empty ones joined by " — ".
QString historyEntryTitle(const Device& device);

// The grade of the entry's latest scan, or "?" without a scan or a grade.
QString historyEntryBadge(const DeviceHistoryEntry& entry);

// How long ago the latest scan was, and for whom.
QString historyEntrySubtitle(const std::optional<ScanSession>& latest, const QDateTime& now, const AppLocalizations& catalogue);

} // namespace brenvik
