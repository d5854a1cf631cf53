#pragma once

#include <nlohmann/json.hpp>

namespace simhost {

using Json = nlohmann::ordered_json;

// Appends one request as one JSON line to the file BRENVIK_SIM_RECORD names,
// when it is set. Lines of several host processes never mix.
void recordRequest(const Json& request);

} // namespace simhost
