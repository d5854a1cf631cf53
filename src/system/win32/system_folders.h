#pragma once

#if defined(_WIN32)

#include <string>

namespace brenvik::win32 {

// "C:\Windows\System32" and "C:\Windows" as this machine has them; the system
// tools are started from there by absolute path.
std::u16string systemDirectory();
std::u16string windowsDirectory();
// "C:\Program Files" (the 64-bit one); empty when it cannot be read.
std::u16string programFilesDirectory();

} // namespace brenvik::win32

#endif
