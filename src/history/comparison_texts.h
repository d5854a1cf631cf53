#pragma once

#include "history/scan_comparison.h"

#include <QString>

#include <cstdint>

namespace brenvik {

class AppLocalizations;
struct ScanSummary;

// Binary gigabytes: "16 GB" for an exact multiple, else one fraction digit ("14.9 GB").
QString formatGigabytes(std::int64_t bytes);

// " → " between a before and an after value; in Arabic " ← " with the arrow
// held right to left: with both values fenced left to right the arrow would
// otherwise join them into one left-to-right run, and "8 GB ← 16 GB" would
// read as a change from 16 GB to 8 GB.
QString comparisonArrow(const AppLocalizations& catalogue);

// The text forms of a comparison, shared by the comparison screen and the
// repair certificate, in the catalogue's language.
QString formatComparisonCell(const ComparisonCell& cell, const AppLocalizations& catalogue);
QString comparisonNoteText(const ComparisonNote& note, const AppLocalizations& catalogue);
QString hardwareChangeText(const HardwareChange& change, const AppLocalizations& catalogue);

// "72/100 (B)", or "-" without a score.
QString scoreText(const ScanSummary& summary);

} // namespace brenvik
