#include "history/history_log.h"

namespace brenvik {

Q_LOGGING_CATEGORY(lcHistory, "brenvik.history")

} // namespace brenvik
