#include "hwtest/stress_log.h"

namespace brenvik {

Q_LOGGING_CATEGORY(lcStress, "brenvik.stress")

} // namespace brenvik
