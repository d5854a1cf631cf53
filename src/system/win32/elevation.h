#pragma once

#include <cstdint>
#include <string_view>

namespace brenvik::win32 {

// Whether the process token is elevated; false on any failure.
bool isTokenElevated();

// Starts `file` with the command line `parameters` through the shell verb
// "runas", shown normally. Windows asks the user for consent first. The result
// is ShellExecuteW's: above 32 when the program was started, 32 or less when
// the user declined or the start failed.
std::intptr_t shellExecuteRunas(std::u16string_view file, std::u16string_view parameters);

} // namespace brenvik::win32
