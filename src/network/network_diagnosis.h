#pragma once

#include "network/connectivity_ladder.h"
#include "network/network_snapshot.h"

#include <optional>
#include <vector>

namespace brenvik {

enum class LadderStep { adapter, ipConfig, lan, internet, dns, web };
enum class DiagnosisHint { adaptersDown, noIp, lanUnreachable, noInternet, dnsBroken, webBlocked, captivePortal };
enum class NetworkVerdict { healthy, degraded, problem, critical, unknown };

struct DiagnosisStep {
    LadderStep step = LadderStep::adapter;
    // true is OK, false is Failed, none is Not tested.
    std::optional<bool> status;
    // What to do; shown only when this step is the first that failed.
    DiagnosisHint hint = DiagnosisHint::adaptersDown;

    bool operator==(const DiagnosisStep&) const = default;
};

struct NetworkDiagnosis {
    NetworkVerdict verdict = NetworkVerdict::unknown;
    // One per LadderStep, in that order.
    std::vector<DiagnosisStep> steps;

    // How many steps are OK.
    int okCount() const;
    // The first step that failed, if any.
    std::optional<DiagnosisStep> firstFailed() const;

    bool operator==(const NetworkDiagnosis&) const = default;
};

// The six steps from the snapshot and the ladder's result (none before a run
// or after a failed one), and the verdict over them. A router that ignores
// echo requests counts as reached when anything beyond it answered.
NetworkDiagnosis diagnoseNetwork(const NetworkSnapshot& snapshot, const std::optional<LadderResult>& result);

// A Wi-Fi signal from 1 to 39 %.
bool isWeakSignal(std::optional<std::int64_t> signalPercent);

} // namespace brenvik
