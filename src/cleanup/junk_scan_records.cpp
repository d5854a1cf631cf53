#include "cleanup/junk_scan_records.h"

#include "system/enum_names.h"

namespace brenvik {

QString toString(CategoryUnavailableReason reason)
{
    return enumValueName(kCategoryUnavailableReasonNames, reason);
}

std::int64_t CategoryScanResult::totalBytes() const
{
    std::int64_t total = 0;
    for (const CleanItem& item : items) {
        total += item.sizeBytes;
    }
    return total;
}

Json rootRecord(CleanCategoryId category, const QString& path, bool exists)
{
    Json record = Json::object();
    record["kind"] = "root";
    record["category"] = toStdString(toString(category));
    record["path"] = toStdString(path);
    record["exists"] = exists;
    return record;
}

Json itemRecord(CleanCategoryId category, const QString& path, std::int64_t size, bool isDir, std::int64_t mtimeMs)
{
    Json record = Json::object();
    record["kind"] = "item";
    record["category"] = toStdString(toString(category));
    record["path"] = toStdString(path);
    record["size"] = size;
    record["isDir"] = isDir;
    record["mtime"] = mtimeMs;
    return record;
}

Json deniedRecord(CleanCategoryId category)
{
    Json record = Json::object();
    record["kind"] = "denied";
    record["category"] = toStdString(toString(category));
    return record;
}

} // namespace brenvik
