#include "scan/stored_json.h"

#include "system/json_readers.h"
#include "system/probe_errors.h"

#include <string>

namespace brenvik {

namespace {

[[noreturn]] void wrongType(std::string_view key, const char* expected)
{
    throw FormatError("stored value \"" + std::string(key) + "\" is not " + expected);
}

} // namespace

std::optional<QString> storedOptionalText(const Json& object, std::string_view key)
{
    const Json& value = jsonField(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        wrongType(key, "a text");
    }
    return toQString(value.get<std::string>());
}

QString storedText(const Json& object, std::string_view key)
{
    return storedOptionalText(object, key).value_or(QString());
}

bool storedFlag(const Json& object, std::string_view key)
{
    const Json& value = jsonField(object, key);
    if (value.is_null()) {
        return false;
    }
    if (!value.is_boolean()) {
        wrongType(key, "true or false");
    }
    return value.get<bool>();
}

std::optional<std::int64_t> storedInteger(const Json& object, std::string_view key)
{
    const Json& value = jsonField(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_number()) {
        wrongType(key, "a number");
    }
    return parseLenientInt(value);
}

std::optional<double> storedReal(const Json& object, std::string_view key)
{
    const Json& value = jsonField(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_number()) {
        wrongType(key, "a number");
    }
    return value.get<double>();
}

} // namespace brenvik
