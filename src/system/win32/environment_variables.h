#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenvik::win32 {

// A variable of the program's environment ("LOCALAPPDATA", "SystemRoot", ...),
// named without regard to case as Windows does; none when it is not set.
std::optional<std::u16string> environmentVariable(std::u16string_view name);

} // namespace brenvik::win32
