#pragma once

#include "network/connectivity_ladder.h"
#include "network/network_snapshot.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace brenvik {

class SystemQueryService;

inline constexpr const char* kNetworkSnapshotScript = "assets/scripts/probes/network_snapshot.ps1";
inline constexpr const char* kNetworkLadderScript = "assets/scripts/probes/network_ladder.ps1";

// With the connection down the echo requests and the web request each wait
// out their own time-outs.
inline constexpr std::chrono::seconds kLadderTimeLimit { 70 };

// Runs the snapshot probe with the runner's default time limit. A reply that
// is not an object fails with FormatError "network_snapshot.ps1 did not
// return an object"; failures of the runner pass through.
QCoro::Task<NetworkSnapshot> loadNetworkSnapshot(SystemQueryService& query);

// Runs the ladder probe with Gateway (empty when there is none) and
// PublicTarget, in that order. A reply that is not an object fails with
// FormatError "network_ladder.ps1 did not return an object".
QCoro::Task<LadderResult> runConnectivityLadder(SystemQueryService& query, QString gateway, QString publicTarget);

} // namespace brenvik
