#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenvik::win32 {

// A variable of the program's environment ("LOCALAPPDATA", "SystemRoot", ...),
// named without regard to case as Windows does; none when it is not set.
std::optional<std::u16string> environmentVariable(std::u16string_view name);

// The system temporary folder, without a trailing separator (unless it is a
// drive's root): GetTempPathW's answer on Windows; elsewhere the simulated
// machine's, chosen as Windows chooses it, from the first of TMP, TEMP,
// USERPROFILE and the Windows folder (SystemRoot, else windir) that is set
// and not empty. Empty when there is none.
std::u16string temporaryFolder();

} // namespace brenvik::win32
