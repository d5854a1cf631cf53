#include "system/win32/system_folders.h"

#include <windows.h>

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

} // namespace brenvik::win32
