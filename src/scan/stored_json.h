#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace brenvik {

// Readers of stored records: tolerant of missing and null values, strict about
// types. A present value of the wrong type throws FormatError naming the key.
QString storedText(const Json& object, std::string_view key);
std::optional<QString> storedOptionalText(const Json& object, std::string_view key);
bool storedFlag(const Json& object, std::string_view key);
// Any JSON number, truncated toward zero.
std::optional<std::int64_t> storedInteger(const Json& object, std::string_view key);
std::optional<double> storedReal(const Json& object, std::string_view key);

} // namespace brenvik
