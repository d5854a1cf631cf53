#pragma once

#include <string>

namespace brenvik::win32 {

// A library loaded for the rest of the process; it is never freed.
using NativeModule = void*;

// Loads the library at `absolutePath` (UTF-8). Nothing is searched: a path
// that is not absolute gives null, and the library's own imports come only
// from its folder and the system folder, since the program may run elevated.
// Null when it cannot be loaded, and always off Windows.
NativeModule loadLibraryAtPath(const std::string& absolutePath);

// The address of a named export, or null.
void* findExport(NativeModule module, const char* name);

// The full path of the running executable (UTF-8), or empty when unknown.
// Unlike Qt's, it may be asked from any thread at any time.
std::string executablePath();

} // namespace brenvik::win32
