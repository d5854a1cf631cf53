#pragma once

#if defined(_WIN32)

#include <string>

namespace brenvik::win32 {

// "C:\Windows\System32" and "C:\Windows" as this machine has them; the system
// tools are started from there by absolute path.
std::u16string systemDirectory();
std::u16string windowsDirectory();

} // namespace brenvik::win32

#endif
