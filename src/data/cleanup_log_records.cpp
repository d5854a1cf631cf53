#include "data/cleanup_log_records.h"

namespace brenvik {

CleanupLogsCompanion CleanupLogsCompanion::insert(QString id, std::int64_t freedBytes, std::int64_t deletedCount,
    std::int64_t skippedCount, std::string categoriesJson, QDateTime createdAt)
{
    CleanupLogsCompanion companion;
    companion.id = std::move(id);
    companion.freedBytes = freedBytes;
    companion.deletedCount = deletedCount;
    companion.skippedCount = skippedCount;
    companion.categoriesJson = std::move(categoriesJson);
    companion.createdAt = std::move(createdAt);
    return companion;
}

} // namespace brenvik
