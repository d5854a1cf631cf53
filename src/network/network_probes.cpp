#include "network/network_probes.h"

#include "system/probe_errors.h"
#include "system/system_query_service.h"

namespace brenvik {

QCoro::Task<NetworkSnapshot> loadNetworkSnapshot(SystemQueryService& query)
{
    const Json reply = co_await query.runScript(QString::fromLatin1(kNetworkSnapshotScript));
    if (!reply.is_object()) {
        throw FormatError("network_snapshot.ps1 did not return an object");
    }
    co_return parseNetworkSnapshot(reply);
}

QCoro::Task<LadderResult> runConnectivityLadder(SystemQueryService& query, QString gateway, QString publicTarget)
{
    const ScriptParameters parameters {
        { QStringLiteral("Gateway"), gateway },
        { QStringLiteral("PublicTarget"), publicTarget },
    };
    const Json reply = co_await query.runScript(QString::fromLatin1(kNetworkLadderScript), parameters, kLadderTimeLimit);
    if (!reply.is_object()) {
        throw FormatError("network_ladder.ps1 did not return an object");
    }
    co_return parseLadderResult(reply);
}

} // namespace brenvik
