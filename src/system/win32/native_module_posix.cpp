#include "system/win32/native_module.h"

namespace brenvik::win32 {

// The native library exists only for Windows, so elsewhere it is simply absent.
NativeModule loadLibraryAtPath(const std::string&)
{
    return nullptr;
}

void* findExport(NativeModule, const char*)
{
    return nullptr;
}

} // namespace brenvik::win32
