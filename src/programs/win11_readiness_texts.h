#pragma once

#include "base/app_localizations.h"
#include "programs/win11_readiness.h"

#include <QString>

#include <optional>

namespace brenvik {

// The words of the Windows 11 readiness page, in the given catalogue.
QString win11VerdictTitle(Win11Verdict verdict, const AppLocalizations& l);
QString win11VerdictSubtitle(const Win11Readiness& readiness, const AppLocalizations& l);
// The note on a machine that runs Windows 11 although its hardware was judged
// short of the requirements (not eligible, or eligible only after a step).
std::optional<QString> win11BypassNote(const Win11Readiness& readiness, const AppLocalizations& l);
QString readinessCheckTitle(ReadinessCheckId id, const AppLocalizations& l);
QString checkStatusText(CheckStatus status, const AppLocalizations& l);
QString readinessValueText(const ReadinessValue& value, const AppLocalizations& l);
// None when the check has no hint (or a processor hint without its note).
std::optional<QString> readinessHintText(const ReadinessCheck& check, const AppLocalizations& l);
QString cpuNoteText(const CpuSupportNote& note, const AppLocalizations& l);

} // namespace brenvik
