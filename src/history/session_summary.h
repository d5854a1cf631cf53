#pragma once

#include "data/history_records.h"
#include "scan/scan_summary.h"

#include <cstdint>
#include <optional>

namespace brenvik {

// The summary stored with a session. Never fails: text that is not JSON, not
// a JSON object or not a readable summary gives a summary with every field at
// its default. The stored text is left as it is.
ScanSummary sessionSummary(const ScanSession& session);

// The summary stored with a session, or none when it cannot be read.
std::optional<ScanSummary> sessionSummaryOrNull(const ScanSession& session);

// The health percent of the session's weakest disk; none when the summary
// cannot be read or no disk has a health figure.
std::optional<std::int64_t> sessionWeakestDiskHealth(const ScanSession& session);

} // namespace brenvik
