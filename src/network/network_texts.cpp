#include "network/network_texts.h"

#include "base/app_theme.h"

namespace brenvik {

QString ladderStepLabel(LadderStep step, const AppLocalizations& l)
{
    switch (step) {
    case LadderStep::adapter:
        return l.ladderStepAdapter();
    case LadderStep::ipConfig:
        return l.ladderStepIpConfig();
    case LadderStep::lan:
        return l.ladderStepLan();
    case LadderStep::internet:
        return l.ladderStepInternet();
    case LadderStep::dns:
        return l.ladderStepDns();
    case LadderStep::web:
        break;
    }
    return l.ladderStepWeb();
}

QString networkVerdictLabel(NetworkVerdict verdict, const AppLocalizations& l)
{
    switch (verdict) {
    case NetworkVerdict::healthy:
        return l.networkVerdictHealthy();
    case NetworkVerdict::degraded:
        return l.networkVerdictDegraded();
    case NetworkVerdict::problem:
        return l.networkVerdictProblem();
    case NetworkVerdict::critical:
        return l.networkVerdictCritical();
    case NetworkVerdict::unknown:
        break;
    }
    return l.networkVerdictUnknown();
}

QString diagnosisHintText(DiagnosisHint hint, const NetworkTargets& targets, const AppLocalizations& l)
{
    switch (hint) {
    case DiagnosisHint::adaptersDown:
        return l.hintAdaptersDown();
    case DiagnosisHint::noIp:
        return l.hintNoIp();
    case DiagnosisHint::lanUnreachable:
        return l.hintLanUnreachable();
    case DiagnosisHint::noInternet:
        return l.hintNoInternet();
    case DiagnosisHint::dnsBroken:
        return l.hintDnsBrokenLead() + targets.publicTargetAddress + l.hintDnsBrokenOr() + targets.alternateResolverAddress;
    case DiagnosisHint::webBlocked:
        return l.hintWebBlocked();
    case DiagnosisHint::captivePortal:
        break;
    }
    return l.hintCaptivePortal();
}

QColor networkVerdictColor(NetworkVerdict verdict)
{
    switch (verdict) {
    case NetworkVerdict::healthy:
        return health::good;
    case NetworkVerdict::degraded:
    case NetworkVerdict::problem:
        return health::warning;
    case NetworkVerdict::critical:
        return health::critical;
    case NetworkVerdict::unknown:
        break;
    }
    return health::unknown;
}

QString stepStatusText(std::optional<bool> status, const AppLocalizations& l)
{
    if (!status) {
        return l.stepStatusNotTested();
    }
    return *status ? l.stepStatusOk() : l.stepStatusFailed();
}

QColor stepStatusColor(std::optional<bool> status)
{
    if (!status) {
        return health::unknown;
    }
    return *status ? health::good : health::critical;
}

QColor linkQualityColor(LinkQuality quality)
{
    switch (quality) {
    case LinkQuality::excellent:
        return health::good;
    case LinkQuality::good:
        return health::lime;
    case LinkQuality::fair:
        return health::warning;
    case LinkQuality::poor:
        break;
    }
    return health::critical;
}

QColor signalColor(std::int64_t percent)
{
    if (percent >= 90) {
        return health::good;
    }
    if (percent >= 80) {
        return health::lime;
    }
    if (percent >= 65) {
        return health::warning;
    }
    if (percent >= 50) {
        return health::orange;
    }
    return health::critical;
}

} // namespace brenvik
