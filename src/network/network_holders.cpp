#include "network/network_holders.h"

#include "network/network_probes.h"
#include "system/failure.h"
#include "system/system_query_service.h"

#include <QPointer>

namespace brenvik {

QCoro::Task<NetworkSnapshot> NetworkSnapshotNotifier::query()
{
    co_return co_await loadNetworkSnapshot(m_container.read(systemQueryServiceHolder));
}

const HolderDef<NetworkSnapshotNotifier> networkSnapshotHolder { "networkSnapshot",
    [](AppContainer& container) { return std::make_unique<NetworkSnapshotNotifier>(container); } };

ConnectivityLadderNotifier::ConnectivityLadderNotifier(AppContainer& container)
    : m_container(container)
    , m_snapshot(container.read(networkSnapshotHolder))
{
}

HolderWatch ConnectivityLadderNotifier::watch()
{
    if (m_watchers++ == 0) {
        m_snapshotChanged = connect(&m_snapshot, &Holder::changed, this, [this] { rebuild(); });
        m_snapshotWatch = m_snapshot.watch();
        rebuild();
    }
    return HolderWatch([self = QPointer<ConnectivityLadderNotifier>(this)] {
        if (self) {
            self->unwatch();
        }
    });
}

void ConnectivityLadderNotifier::unwatch()
{
    if (--m_watchers == 0) {
        disconnect(m_snapshotChanged);
        m_snapshotWatch.reset();
        rebuild();
    }
}

void ConnectivityLadderNotifier::rebuild()
{
    ++m_generation;
    setState({});
}

void ConnectivityLadderNotifier::setState(ConnectivityLadderState state)
{
    m_state = std::move(state);
    emit changed();
}

QCoro::Task<void> ConnectivityLadderNotifier::run()
{
    if (m_state.phase == LadderPhase::running) {
        co_return;
    }
    setState({ LadderPhase::running, std::nullopt, std::nullopt });
    const int generation = m_generation;
    QString gateway;
    if (const NetworkSnapshot* snapshot = m_snapshot.state().valueOrNull()) {
        if (const std::optional<IpConfigEntry> primary = snapshot->primaryIpConfig()) {
            gateway = firstGateway(*primary).value_or(QString());
        }
    }
    const QString publicTarget = m_container.read(networkTargetsHolder).value().publicTargetAddress;
    SystemQueryService& query = m_container.read(systemQueryServiceHolder);

    const QPointer<ConnectivityLadderNotifier> self(this);
    ConnectivityLadderState next { LadderPhase::done, std::nullopt, std::nullopt };
    try {
        next.result = co_await runConnectivityLadder(query, gateway, publicTarget);
    } catch (...) {
        next.error = describeProbeError(std::current_exception());
    }
    if (self && generation == m_generation) {
        setState(std::move(next));
    }
}

const HolderDef<ConnectivityLadderNotifier> connectivityLadderHolder { "connectivityLadder",
    [](AppContainer& container) { return std::make_unique<ConnectivityLadderNotifier>(container); } };

} // namespace brenvik
