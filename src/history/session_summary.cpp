#include "history/session_summary.h"

#include <exception>
#include <utility>

namespace brenvik {

std::optional<ScanSummary> sessionSummaryOrNull(const ScanSession& session)
{
    const Json stored = Json::parse(session.summaryJson, nullptr, false);
    if (!stored.is_object()) {
        return std::nullopt;
    }
    try {
        return ScanSummary::fromJson(stored);
    } catch (const std::exception&) {
        // A value of the wrong type: the record is unreadable, which the
        // callers show as such; nothing to report beyond that.
        return std::nullopt;
    }
}

ScanSummary sessionSummary(const ScanSession& session)
{
    if (std::optional<ScanSummary> summary = sessionSummaryOrNull(session)) {
        return *std::move(summary);
    }
    return ScanSummary::fromJson(Json::object());
}

std::optional<std::int64_t> sessionWeakestDiskHealth(const ScanSession& session)
{
    const std::optional<ScanSummary> summary = sessionSummaryOrNull(session);
    if (!summary) {
        return std::nullopt;
    }
    const std::optional<DiskSummary> weakest = worstDiskSummary(*summary);
    return weakest ? weakest->healthPercent : std::nullopt;
}

} // namespace brenvik
