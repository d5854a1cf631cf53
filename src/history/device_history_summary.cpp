#include "history/device_history_summary.h"

#include "base/app_localizations.h"
#include "base/formatters.h"
#include "history/comparison_texts.h"
#include "history/session_summary.h"
#include "scan/device_labels.h"

#include <QStringList>

#include <cmath>

namespace brenvik {

namespace {

QString scoreOrDash(const std::optional<std::int64_t>& score)
{
    return score ? QString::number(*score) : QStringLiteral("-");
}

QString healthLine(const QString& pattern, double before, double after, std::int64_t months, const AppLocalizations& l)
{
    return pattern.arg(formatPercent(before), formatPercent(after), trendText(after - before, months, l));
}

} // namespace

std::int64_t monthsBetween(const QDateTime& from, const QDateTime& to)
{
    constexpr std::int64_t secondsPerDay = 24 * 60 * 60;
    return from.secsTo(to) / secondsPerDay / 30;
}

QString trendText(double difference, std::int64_t months, const AppLocalizations& l)
{
    QString text = (difference < 0 ? l.trendDown() : l.trendUp()) + formatPercent(std::abs(difference));
    if (months >= 1) {
        text += l.trendOver() + l.monthCountMessage(months);
    }
    return text;
}

VisitTrend visitTrend(const ScanSession& oldest, const ScanSession& newest, const AppLocalizations& l)
{
    const std::int64_t months = monthsBetween(oldest.startedAt, newest.startedAt);
    VisitTrend trend;
    trend.gradeLine = l.trendGradeLead() + leftToRightIn(oldest.overallGrade, l) + comparisonArrow(l)
        + leftToRightIn(newest.overallGrade, l);
    trend.scores = scoreOrDash(oldest.overallScore) + comparisonArrow(l) + scoreOrDash(newest.overallScore);
    if (oldest.batteryHealthPercent && newest.batteryHealthPercent) {
        trend.batteryLine = healthLine(l.trendBattery(), *oldest.batteryHealthPercent, *newest.batteryHealthPercent, months, l);
    }
    const std::optional<std::int64_t> diskBefore = sessionWeakestDiskHealth(oldest);
    const std::optional<std::int64_t> diskAfter = sessionWeakestDiskHealth(newest);
    if (diskBefore && diskAfter) {
        trend.diskLine = healthLine(l.trendDisk(), static_cast<double>(*diskBefore), static_cast<double>(*diskAfter), months, l);
    }
    return trend;
}

PartChangesHistory partChangesBetweenVisits(const std::vector<ScanSession>& sessions)
{
    std::vector<std::optional<HardwareInventory>> parts;
    parts.reserve(sessions.size());
    for (const ScanSession& session : sessions) {
        const std::optional<ScanSummary> summary = sessionSummaryOrNull(session);
        parts.push_back(summary ? summary->parts : std::nullopt);
    }
    PartChangesHistory history;
    for (std::size_t newer = 0; newer + 1 < sessions.size(); ++newer) {
        const std::size_t older = newer + 1;
        if (!parts[newer] || !parts[older]) {
            continue;
        }
        history.compared = true;
        PartsAuditResult audit = compareInventories(*parts[older], *parts[newer]);
        if (audit.hasChanges()) {
            history.visits.push_back({ sessions[older].startedAt, sessions[newer].startedAt, std::move(audit.changes) });
        }
    }
    return history;
}

QString sessionTileSubtitle(const ScanSession& session, const AppLocalizations& l)
{
    QStringList parts;
    if (session.batteryHealthPercent) {
        parts << l.sessionBattery().arg(formatPercent(*session.batteryHealthPercent));
    }
    if (const std::optional<std::int64_t> disk = sessionWeakestDiskHealth(session)) {
        parts << l.sessionStorage().arg(formatPercent(static_cast<double>(*disk)));
    }
    if (session.ramTotalBytes > 0) {
        parts << l.sessionMemory().arg(formatByteSize(session.ramTotalBytes));
    }
    return parts.join(QStringLiteral(" · "));
}

QString sessionBadge(const ScanSession& session)
{
    return session.overallGrade.isEmpty() ? QStringLiteral("?") : session.overallGrade;
}

QString sessionScoreText(const ScanSession& session)
{
    return scoreOrDash(session.overallScore) + QStringLiteral("/100");
}

} // namespace brenvik
