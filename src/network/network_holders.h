#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "data/watched_query_holder.h"
#include "network/connectivity_ladder.h"
#include "network/network_snapshot.h"
#include "network/network_targets.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>

namespace brenvik {

// The network snapshot, read afresh on the first watch and on invalidate (the
// screens' Rescan and Retry); while it reads again it keeps what it held,
// marked as refreshing. Its error is the probe's own.
class NetworkSnapshotNotifier : public WatchedQueryHolder<NetworkSnapshot> {
public:
    explicit NetworkSnapshotNotifier(AppContainer& container)
        : m_container(container)
    {
    }

protected:
    QCoro::Task<NetworkSnapshot> query() override;

private:
    AppContainer& m_container;
};

extern const HolderDef<NetworkSnapshotNotifier> networkSnapshotHolder;

// The connectivity ladder's phase and last result. While watched it watches
// the snapshot and goes back to idle whenever the snapshot changes; when the
// last watch ends it goes back to idle too. A run that has gone stale by then
// (the generation moved on) is dropped.
class ConnectivityLadderNotifier : public Holder {
public:
    explicit ConnectivityLadderNotifier(AppContainer& container);

    const ConnectivityLadderState& state() const { return m_state; }
    // Counts every return to idle, the first one included.
    int generation() const { return m_generation; }

    [[nodiscard]] HolderWatch watch();
    bool isWatched() const { return m_watchers > 0; }

    // Runs the ladder toward the gateway of the snapshot held now; nothing
    // while a run is under way. A failure ends the run with the classified
    // failure's text and no result.
    QCoro::Task<void> run();

private:
    void rebuild();
    void unwatch();
    void setState(ConnectivityLadderState state);

    AppContainer& m_container;
    NetworkSnapshotNotifier& m_snapshot;
    HolderWatch m_snapshotWatch;
    QMetaObject::Connection m_snapshotChanged;
    ConnectivityLadderState m_state;
    int m_generation = 0;
    int m_watchers = 0;
};

extern const HolderDef<ConnectivityLadderNotifier> connectivityLadderHolder;

} // namespace brenvik
