#include "cleanup/quarantine_records.h"

namespace brenvik {

QString jsonTextForm(const Json& value)
{
    if (value.is_string()) {
        return toQString(value.get<std::string>());
    }
    return value.is_null() ? QString() : toQString(value.dump());
}

std::optional<QuarantineEntry> QuarantineEntry::fromJson(const Json& json)
{
    QuarantineEntry entry;
    entry.storedName = jsonTextForm(jsonField(json, "storedName"));
    entry.originalPath = jsonTextForm(jsonField(json, "originalPath"));
    if (entry.storedName.isEmpty() || entry.originalPath.isEmpty()) {
        return std::nullopt;
    }
    const Json& size = jsonField(json, "sizeBytes");
    if (size.is_number_integer()) {
        entry.sizeBytes = size.get<std::int64_t>();
    } else {
        bool parsed = false;
        const qlonglong value = jsonTextForm(size).trimmed().toLongLong(&parsed);
        entry.sizeBytes = parsed ? value : 0;
    }
    entry.isDirectory = jsonField(json, "isDirectory") == Json(true);
    entry.category = jsonTextForm(jsonField(json, "category"));
    return entry;
}

Json QuarantineEntry::toJson() const
{
    Json json = Json::object();
    json["storedName"] = toStdString(storedName);
    json["originalPath"] = toStdString(originalPath);
    json["sizeBytes"] = sizeBytes;
    json["isDirectory"] = isDirectory;
    json["category"] = toStdString(category);
    return json;
}

std::int64_t QuarantineRun::totalBytes() const
{
    std::int64_t total = 0;
    for (const QuarantineEntry& entry : entries) {
        total += entry.sizeBytes;
    }
    return total;
}

} // namespace brenvik
