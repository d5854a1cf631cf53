#include "system/win32/system_folders.h"

// shlobj.h needs what windows.h declares first.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

namespace brenvik::win32 {

namespace {

template <typename Read> std::u16string readFolder(Read read)
{
    std::u16string buffer(MAX_PATH, u'\0');
    UINT length = read(reinterpret_cast<wchar_t*>(buffer.data()), static_cast<UINT>(buffer.size()));
    if (length >= buffer.size()) {
        buffer.resize(length);
        length = read(reinterpret_cast<wchar_t*>(buffer.data()), static_cast<UINT>(buffer.size()));
    }
    buffer.resize(length < buffer.size() ? length : 0);
    return buffer;
}

} // namespace

std::u16string systemDirectory()
{
    return readFolder(GetSystemDirectoryW);
}

std::u16string windowsDirectory()
{
    return readFolder(GetSystemWindowsDirectoryW);
}

std::u16string programFilesDirectory()
{
    PWSTR path = nullptr;
    std::u16string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &path))) {
        folder = reinterpret_cast<const char16_t*>(path);
    }
    // Freed whether the call succeeded or not.
    CoTaskMemFree(path);
    return folder;
}

} // namespace brenvik::win32
