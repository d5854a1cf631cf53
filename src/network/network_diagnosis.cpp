#include "network/network_diagnosis.h"

#include <algorithm>

namespace brenvik {

namespace {

bool answered(const std::optional<PingStats>& stats)
{
    return stats && stats->received > 0;
}

// Tested only when `tested`; then `ok` decides.
std::optional<bool> statusWhen(bool tested, bool ok)
{
    return tested ? std::optional<bool>(ok) : std::nullopt;
}

} // namespace

int NetworkDiagnosis::okCount() const
{
    return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const DiagnosisStep& s) { return s.status == true; }));
}

std::optional<DiagnosisStep> NetworkDiagnosis::firstFailed() const
{
    const auto failed = std::find_if(steps.begin(), steps.end(), [](const DiagnosisStep& s) { return s.status == false; });
    return failed == steps.end() ? std::nullopt : std::optional<DiagnosisStep>(*failed);
}

bool isWeakSignal(std::optional<std::int64_t> signalPercent)
{
    return signalPercent && *signalPercent >= 1 && *signalPercent <= 39;
}

NetworkDiagnosis diagnoseNetwork(const NetworkSnapshot& snapshot, const std::optional<LadderResult>& result)
{
    const bool ran = result.has_value();
    const bool gatewayOk = ran && answered(result->gateway);
    const bool publicOk = ran && answered(result->publicTarget);
    const bool dnsOk = ran && result->dnsOk;
    const bool websiteOk = ran && result->websiteOk;
    const bool captive = ran && result->websiteStatusCode && *result->websiteStatusCode != 204;
    const bool anyAnswer = gatewayOk || publicOk || dnsOk || websiteOk || captive;
    const bool internetOk = publicOk || websiteOk;

    const std::vector<NetworkAdapter> physical = snapshot.physicalAdapters();
    const bool anyUp = std::any_of(
        physical.begin(), physical.end(), [](const NetworkAdapter& adapter) { return adapter.status == AdapterStatus::up; });
    const std::optional<bool> adapterStatus = statusWhen(!physical.empty(), anyUp);
    const std::vector<IpConfigEntry> connected = snapshot.connectedIpConfigs();
    const bool addressed = std::any_of(connected.begin(), connected.end(), hasUsableIpv4);

    NetworkDiagnosis diagnosis;
    diagnosis.steps = {
        { LadderStep::adapter, adapterStatus, DiagnosisHint::adaptersDown },
        { LadderStep::ipConfig, statusWhen(adapterStatus == true, addressed), DiagnosisHint::noIp },
        { LadderStep::lan, statusWhen(ran, anyAnswer), DiagnosisHint::lanUnreachable },
        { LadderStep::internet, statusWhen(ran && anyAnswer, internetOk),
            captive ? DiagnosisHint::captivePortal : DiagnosisHint::noInternet },
        { LadderStep::dns, statusWhen(ran && internetOk, dnsOk), DiagnosisHint::dnsBroken },
        { LadderStep::web, statusWhen(ran && dnsOk, websiteOk),
            captive ? DiagnosisHint::captivePortal : DiagnosisHint::webBlocked },
    };

    const std::optional<DiagnosisStep> failed = diagnosis.firstFailed();
    if (!failed) {
        const bool untested = std::any_of(
            diagnosis.steps.begin(), diagnosis.steps.end(), [](const DiagnosisStep& s) { return !s.status.has_value(); });
        const bool weak = snapshot.wifi && isWeakSignal(snapshot.wifi->signalPercent);
        diagnosis.verdict = untested ? NetworkVerdict::unknown : weak ? NetworkVerdict::degraded : NetworkVerdict::healthy;
    } else if (failed->hint == DiagnosisHint::captivePortal || failed->step == LadderStep::lan
        || failed->step == LadderStep::internet) {
        diagnosis.verdict = NetworkVerdict::critical;
    } else if (failed->step == LadderStep::web) {
        diagnosis.verdict = NetworkVerdict::degraded;
    } else {
        diagnosis.verdict = NetworkVerdict::problem;
    }
    return diagnosis;
}

} // namespace brenvik
