#include "system/win32/native_module.h"

#include <filesystem>
#include <system_error>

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

std::string executablePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace brenvik::win32
