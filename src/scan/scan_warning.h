#pragma once

#include <QString>

namespace brenvik {

class AppLocalizations;

// Why a reading of the quick scan is missing or suspicious.
enum class ScanWarningKind {
    cpuIdentityMismatch,
    disksUnreadable,
    noEdid,
    smartUnavailable,
    reliabilityNeedsAdmin,
    powercfgUnavailable,
};

// The two names are filled only for a processor identity mismatch: the name
// Windows shows and the brand the processor itself returns.
struct ScanWarning {
    ScanWarningKind kind = ScanWarningKind::disksUnreadable;
    QString shownName;
    QString actualName;

    bool operator==(const ScanWarning&) const = default;
};

// The note the technician reads for a warning, in the catalogue's language.
QString scanWarningText(const AppLocalizations& l, const ScanWarning& warning);

} // namespace brenvik
