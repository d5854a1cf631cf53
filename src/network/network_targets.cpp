#include "network/network_targets.h"

namespace brenvik {

const HolderDef<ValueHolder<NetworkTargets>> networkTargetsHolder { "networkTargets", [](AppContainer&) {
                                                                       return std::make_unique<ValueHolder<NetworkTargets>>(
                                                                           NetworkTargets {
                                                                               QStringLiteral(BRENVIK_PUBLIC_TARGET_ADDRESS),
                                                                               QStringLiteral(BRENVIK_ALTERNATE_RESOLVER_ADDRESS),
                                                                           });
                                                                   } };

} // namespace brenvik
