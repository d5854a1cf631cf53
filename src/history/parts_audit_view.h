#pragma once

#include "base/holder.h"
#include "history/parts_audit.h"
#include "history/parts_audit_baseline.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class AppLocalizations;

// One line of a part change: "Memory: replaced — was …, now …".
QString partChangeText(const PartChange& change, const AppLocalizations& catalogue);

// The kind a change is about: the current part's, else the previous one's.
PartKind partChangeKind(const PartChange& change);

using BaselineState = AsyncValue<std::optional<PartsAuditBaseline>>;

// What the parts audit card says about the machine's previous visit.
struct PartsAuditView {
    enum class State {
        // The lookup runs.
        loading,
        // The lookup failed.
        unavailable,
        // Unknown machine, or no earlier visit.
        firstVisit,
        // No usable serial numbers, or no time of the previous visit.
        noIdentity,
        // The previous visit was recorded without parts.
        predatesTracking,
        // The previous visit's parts compared with today's.
        compared,
    };
    State state = State::loading;
    std::optional<QDateTime> previousVisitAt;
    PartsAuditResult audit;
};

PartsAuditView partsAuditView(const BaselineState& baseline, const HardwareInventory& current);

// The texts of the card without its change lines (a date keeps its order on
// an Arabic screen): the message of a state, or
// the heading over the changes or the no-change line; then, when kinds could
// not be compared, the line naming them. Nothing while loading.
QStringList partsAuditTexts(const PartsAuditView& view, const AppLocalizations& catalogue);

// What the dashboard's banner says: the previous visit and the kinds of parts
// changed since, each once in change order; none without a change.
struct PartsChangedNotice {
    QDateTime previousVisitAt;
    std::vector<PartKind> kinds;

    bool operator==(const PartsChangedNotice&) const = default;
};

std::optional<PartsChangedNotice> partsChangedNotice(const BaselineState& baseline, const HardwareInventory& current);
QString partsChangedText(const PartsChangedNotice& notice, const AppLocalizations& catalogue);

} // namespace brenvik
