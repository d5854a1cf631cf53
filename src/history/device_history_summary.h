#pragma once

#include "data/history_records.h"
#include "history/parts_audit.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brenvik {

class AppLocalizations;

// How a machine changed from its first recorded visit to its last, for the
// screen: on an Arabic screen grades keep their order ("B+", not "+B").
struct VisitTrend {
    // "Grade: C → B+".
    QString gradeLine;
    // "48 → 86", "-" for an unknown score.
    QString scores;
    std::optional<QString> batteryLine;
    std::optional<QString> diskLine;
};

VisitTrend visitTrend(const ScanSession& oldest, const ScanSession& newest, const AppLocalizations& catalogue);

// "down 6%" or "up 0%" for a difference in percentage points, followed by
// " over " and the months once a whole month has passed.
QString trendText(double difference, std::int64_t months, const AppLocalizations& catalogue);

// Whole months between two times: whole days divided by 30, truncated.
std::int64_t monthsBetween(const QDateTime& from, const QDateTime& to);

// The parts changed between two neighbouring visits.
struct VisitPartChanges {
    QDateTime olderVisit;
    QDateTime newerVisit;
    std::vector<PartChange> changes;

    bool operator==(const VisitPartChanges&) const = default;
};

struct PartChangesHistory {
    // Whether any two neighbouring visits both carried their parts.
    bool compared = false;
    // The pairs with changes, newest pair first.
    std::vector<VisitPartChanges> visits;

    bool operator==(const PartChangesHistory&) const = default;
};

// The part changes between every two neighbouring sessions of a device,
// given newest first. Sessions whose summary cannot be read, or that were
// recorded without parts, take no part.
PartChangesHistory partChangesBetweenVisits(const std::vector<ScanSession>& sessions);

// "Battery 84% · Storage: 97% health · Memory 16.0 GB", from what the session has.
QString sessionTileSubtitle(const ScanSession& session, const AppLocalizations& catalogue);

// The session's grade, or "?".
QString sessionBadge(const ScanSession& session);

// "86/100", or "-/100" without a score.
QString sessionScoreText(const ScanSession& session);

} // namespace brenvik
