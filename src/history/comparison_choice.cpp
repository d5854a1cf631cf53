#include "history/comparison_choice.h"

#include "base/app_theme.h"
#include "history/document_formatters.h"

#include <algorithm>

namespace brenvik {

SessionPair ComparisonChoice::pair(int count) const
{
    const int last = count - 1;
    SessionPair pair { m_before ? std::clamp(*m_before, 0, last) : last, m_after ? std::clamp(*m_after, 0, last) : 0 };
    if (pair.before == pair.after) {
        pair.before = pair.after == last ? 0 : last;
    }
    return pair;
}

bool ComparisonChoice::chooseBefore(int index, int count)
{
    const SessionPair shown = pair(count);
    if (index == shown.after) {
        return false;
    }
    m_before = index;
    m_after = shown.after;
    return true;
}

bool ComparisonChoice::chooseAfter(int index, int count)
{
    const SessionPair shown = pair(count);
    if (index == shown.before) {
        return false;
    }
    m_before = shown.before;
    m_after = index;
    return true;
}

QString sessionPickerText(const ScanSession& session)
{
    return formatDocumentDate(session.startedAt) + QStringLiteral(" · ")
        + (session.overallScore ? QString::number(*session.overallScore) : QStringLiteral("-")) + QStringLiteral("/100");
}

QColor scoreChangeColor(const ComparisonResult& result)
{
    if (!result.scoreBefore || !result.scoreAfter || *result.scoreAfter == *result.scoreBefore) {
        return health::unknown;
    }
    return *result.scoreAfter > *result.scoreBefore ? health::good : health::critical;
}

QString scoreChangeText(const ComparisonResult& result)
{
    if (!result.scoreBefore || !result.scoreAfter) {
        return QStringLiteral("-");
    }
    const std::int64_t difference = *result.scoreAfter - *result.scoreBefore;
    return difference >= 0 ? QLatin1Char('+') + QString::number(difference) : QString::number(difference);
}

QColor comparisonStatusScreenColor(ComparisonStatus status)
{
    switch (status) {
    case ComparisonStatus::improved:
        return health::good;
    case ComparisonStatus::degraded:
        return health::warning;
    case ComparisonStatus::unchanged:
        return health::unknown;
    case ComparisonStatus::attention:
        return health::critical;
    case ComparisonStatus::hardwareChanged:
        break;
    }
    // The screen's purple; the printed certificate has its own violet.
    return QColor(0x9C, 0x27, 0xB0);
}

} // namespace brenvik
