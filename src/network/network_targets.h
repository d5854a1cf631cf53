#pragma once

#include "base/app_container.h"
#include "base/holder.h"

#include <QString>

namespace brenvik {

// Two public DNS resolvers, fixed when the program is built: the ladder's
// public target, which the page and the DNS hint name, and the second
// resolver the hint suggests. Held in the container so tests can set them.
struct NetworkTargets {
    QString publicTargetAddress;
    QString alternateResolverAddress;

    bool operator==(const NetworkTargets&) const = default;
};

extern const HolderDef<ValueHolder<NetworkTargets>> networkTargetsHolder;

} // namespace brenvik
