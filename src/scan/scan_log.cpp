#include "scan/scan_log.h"

namespace brenvik {

Q_LOGGING_CATEGORY(lcScan, "brenvik.scan")

QString describeError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace brenvik
