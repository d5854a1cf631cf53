#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brenvik::win32 {

// Splits the arguments part of a Windows command line (everything after the
// program name) the way CommandLineToArgvW does: white space separates,
// double quotes group, backslashes escape only before a double quote.
std::vector<std::u16string> splitWindowsCommandLine(std::u16string_view arguments);

} // namespace brenvik::win32
