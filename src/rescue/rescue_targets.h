#pragma once

#include "base/app_container.h"
#include "base/json.h"
#include "base/reloading_holder.h"
#include "system/system_query_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <vector>

namespace brenvik {

// One drive a rescue package could be saved to.
struct RescueTarget {
    QString driveLetter; // "E:"
    QString label;
    bool removable = false;
    bool isSystem = false;
    std::int64_t freeBytes = 0;
    // On the physical disk that holds Windows: a clean install may wipe it too.
    bool sameDiskAsSystem = false;

    bool operator==(const RescueTarget&) const = default;
};

// The drive probe's reply, the system drive left out; a reply that is not an
// object throws FormatError.
std::vector<RescueTarget> parseRescueTargets(const Json& reply);
QCoro::Task<std::vector<RescueTarget>> readRescueTargets(SystemQueryService& service);

// Read once, when the destination card first needs it; nothing reads it again.
class RescueTargetListNotifier : public ReloadingHolder<std::vector<RescueTarget>> {
public:
    using ReloadingHolder::ReloadingHolder;
};

inline const HolderDef<RescueTargetListNotifier> rescueTargetListHolder { "rescueTargetList", [](AppContainer& container) {
    SystemQueryService& service = container.read(systemQueryServiceHolder);
    return std::make_unique<RescueTargetListNotifier>([&service] { return readRescueTargets(service); });
} };

} // namespace brenvik
