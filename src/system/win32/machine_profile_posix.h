#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace brenvik::win32 {

// The simulated machine's "windows.json" (the profile BRENVIK_SIM_MACHINE
// chooses, see sim/README.md): what the Win32 calls answer on that machine.
// Read on every call, so a test can switch machines; null when the file is
// missing or not JSON.
nlohmann::json simulatedWindowsFacts();

std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);

} // namespace brenvik::win32
