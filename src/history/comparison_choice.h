#pragma once

#include "data/history_records.h"
#include "history/scan_comparison.h"

#include <QColor>
#include <QString>

#include <optional>

namespace brenvik {

class AppLocalizations;

// The two sessions compared, as indices into the device's sessions, newest first.
struct SessionPair {
    int before = 0;
    int after = 0;

    bool operator==(const SessionPair&) const = default;
};

// The comparison screen's choice. Indices count from the newest session, so
// a new scan shifts what an explicit choice points to, while an unset choice
// keeps meaning the oldest (before) and the newest (after) session.
class ComparisonChoice {
public:
    // The pair shown for `count` sessions (two or more): stored indices
    // limited to the list, before and after never the same session.
    SessionPair pair(int count) const;

    // The "Before" and "After" pickers: a session the other picker shows
    // changes nothing and answers false; any other is stored with the other
    // picker's current session.
    bool chooseBefore(int index, int count);
    bool chooseAfter(int index, int count);

    std::optional<int> beforeIndex() const { return m_before; }
    std::optional<int> afterIndex() const { return m_after; }

private:
    std::optional<int> m_before;
    std::optional<int> m_after;
};

// A picker's item: "2024/12/11 10:19 · 86/100".
QString sessionPickerText(const ScanSession& session);

// The score summary's colour: grey when a score is unknown or unchanged,
// green for a gain, red for a loss.
QColor scoreChangeColor(const ComparisonResult& result);
// "-" when a score is unknown, "+0" and "+7" for no change and a gain, "-3" for a loss.
QString scoreChangeText(const ComparisonResult& result);

// A status's colour on the comparison screen.
QColor comparisonStatusScreenColor(ComparisonStatus status);

} // namespace brenvik
