#pragma once

#include "base/app_container.h"
#include "data/history_holders.h"
#include "data/watched_query_holder.h"
#include "scan/device_snapshot.h"
#include "scan/hardware_inventory.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace brenvik {

// The previous visit of the machine under inspection. A machine without
// usable serial numbers has `noIdentity` and nothing else; a visit recorded
// without parts, or whose summary cannot be read, has no `previousParts`.
struct PartsAuditBaseline {
    bool noIdentity = false;
    std::optional<QDateTime> previousVisitAt;
    std::optional<HardwareInventory> previousParts;

    bool operator==(const PartsAuditBaseline&) const = default;
};

// The machine's latest visit before the snapshot was taken: none when the
// machine is unknown or has no earlier visit. Only reads; fails only when a
// database query fails.
QCoro::Task<std::optional<PartsAuditBaseline>> loadPartsAuditBaseline(HistoryStore& historyStore, DeviceSnapshot snapshot);

// The baseline of one snapshot, looked up while a screen watches it.
class PartsAuditBaselineHolder : public WatchedQueryHolder<std::optional<PartsAuditBaseline>> {
public:
    PartsAuditBaselineHolder(HistoryStore& historyStore, DeviceSnapshot snapshot)
        : m_historyStore(historyStore)
        , m_snapshot(std::move(snapshot))
    {
    }

protected:
    QCoro::Task<std::optional<PartsAuditBaseline>> query() override { return loadPartsAuditBaseline(m_historyStore, m_snapshot); }

private:
    HistoryStore& m_historyStore;
    DeviceSnapshot m_snapshot;
};

// What the lookup of a snapshot depends on: its time and the machine's
// fingerprints. Two snapshots with the same key have the same baseline.
QString partsAuditBaselineKey(const DeviceSnapshot& snapshot);

inline const HolderFamily<PartsAuditBaselineHolder, DeviceSnapshot> partsAuditBaselineHolder { "partsAuditBaseline",
    [](AppContainer& c, const DeviceSnapshot& snapshot) {
        return std::make_unique<PartsAuditBaselineHolder>(c.read(historyStoreHolder), snapshot);
    },
    partsAuditBaselineKey };

} // namespace brenvik
