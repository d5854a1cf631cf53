#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <string>
#include <string_view>

namespace brenvik {

// Every JSON document of the program keeps its keys in the order they were
// written: stored summaries have a fixed key order and replies read the same.
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toStdString(const QString& text)
{
    return text.toStdString();
}

// The value under `key` of a map; null when the value is not a map or has no such key.
inline const Json& jsonField(const Json& map, std::string_view key)
{
    static const Json null;
    if (!map.is_object()) {
        return null;
    }
    const auto it = map.find(key);
    return it == map.end() ? null : *it;
}

} // namespace brenvik
