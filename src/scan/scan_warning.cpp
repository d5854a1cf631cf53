#include "scan/scan_warning.h"

#include "base/app_localizations.h"

namespace brenvik {

QString scanWarningText(const AppLocalizations& l, const ScanWarning& warning)
{
    switch (warning.kind) {
    case ScanWarningKind::cpuIdentityMismatch: {
        const QString quote = QStringLiteral("\"");
        return l.cpuMismatchNoteLead() + quote + warning.shownName + quote + l.cpuMismatchNoteMiddle() + quote
            + warning.actualName + quote + l.cpuMismatchNoteTail();
    }
    case ScanWarningKind::disksUnreadable:
        return l.disksUnreadableNote();
    case ScanWarningKind::noEdid:
        return l.noEdidNote();
    case ScanWarningKind::smartUnavailable:
        return l.smartUnavailableNote();
    case ScanWarningKind::reliabilityNeedsAdmin:
        return l.reliabilityNeedsAdminNote();
    case ScanWarningKind::powercfgUnavailable:
        return l.powercfgUnavailableNote();
    }
    return {};
}

} // namespace brenvik
