#include "scan/scan_log.h"

namespace brenvik {

Q_LOGGING_CATEGORY(lcScan, "brenvik.scan")

} // namespace brenvik
