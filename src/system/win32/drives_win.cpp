#include "system/win32/drives.h"
#include "system/win32/system_function_win.h"

#include <cstddef>
#include <winioctl.h>

namespace brenvik::win32 {

namespace {

using GetLogicalDrivesFunction = DWORD(WINAPI*)();
using GetDriveTypeWFunction = UINT(WINAPI*)(LPCWSTR);
using GetVolumeInformationWFunction = BOOL(WINAPI*)(LPCWSTR, LPWSTR, DWORD, LPDWORD, LPDWORD, LPDWORD, LPWSTR, DWORD);
using GetDiskFreeSpaceExWFunction = BOOL(WINAPI*)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
using CreateFileWFunction = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
using DeviceIoControlFunction = BOOL(WINAPI*)(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
using CloseHandleFunction = BOOL(WINAPI*)(HANDLE);
using SetThreadErrorModeFunction = BOOL(WINAPI*)(DWORD, LPDWORD);

// Whether the device under a drive reports removable media or sits on USB.
bool onRemovableDevice(char16_t letter)
{
    static const auto createFile = systemFunction<CreateFileWFunction>(L"kernel32.dll", "CreateFileW");
    static const auto deviceIoControl = systemFunction<DeviceIoControlFunction>(L"kernel32.dll", "DeviceIoControl");
    static const auto closeHandle = systemFunction<CloseHandleFunction>(L"kernel32.dll", "CloseHandle");
    if (createFile == nullptr || deviceIoControl == nullptr || closeHandle == nullptr) {
        return false;
    }
    const std::u16string volume = std::u16string(u"\\\\.\\") + letter + u":";
    // No access rights are needed to ask for the device's properties.
    const HANDLE device = createFile(wide(volume), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        return false;
    }
    STORAGE_PROPERTY_QUERY query {};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    STORAGE_DEVICE_DESCRIPTOR descriptor {};
    DWORD returned = 0;
    const BOOL answered = deviceIoControl(
        device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &descriptor, sizeof descriptor, &returned, nullptr);
    closeHandle(device);
    return answered && returned >= offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof descriptor.BusType
        && (descriptor.RemovableMedia || descriptor.BusType == BusTypeUsb);
}

} // namespace

std::vector<LogicalDrive> logicalDrives()
{
    static const auto getLogicalDrives = systemFunction<GetLogicalDrivesFunction>(L"kernel32.dll", "GetLogicalDrives");
    static const auto getDriveType = systemFunction<GetDriveTypeWFunction>(L"kernel32.dll", "GetDriveTypeW");
    static const auto getVolumeInformation
        = systemFunction<GetVolumeInformationWFunction>(L"kernel32.dll", "GetVolumeInformationW");
    static const auto getDiskFreeSpace = systemFunction<GetDiskFreeSpaceExWFunction>(L"kernel32.dll", "GetDiskFreeSpaceExW");
    static const auto setThreadErrorMode = systemFunction<SetThreadErrorModeFunction>(L"kernel32.dll", "SetThreadErrorMode");
    if (getLogicalDrives == nullptr || getDriveType == nullptr || getVolumeInformation == nullptr || getDiskFreeSpace == nullptr
        || setThreadErrorMode == nullptr) {
        return {};
    }
    // An empty card reader or disc drive must not bring up "insert a disk".
    DWORD previousMode = 0;
    setThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode);
    std::vector<LogicalDrive> drives;
    const DWORD present = getLogicalDrives();
    for (int index = 0; index < 26; ++index) {
        if ((present & (1u << index)) == 0) {
            continue;
        }
        LogicalDrive drive;
        drive.letter = static_cast<char16_t>(u'A' + index);
        const std::u16string root = std::u16string(1, drive.letter) + u":\\";
        const UINT type = getDriveType(wide(root));
        drive.type = type <= static_cast<UINT>(DriveType::ramdisk) ? static_cast<DriveType>(type) : DriveType::unknown;
        char16_t label[MAX_PATH + 1] = {};
        char16_t fileSystem[MAX_PATH + 1] = {};
        if (getVolumeInformation(
                wide(root), wide(label), MAX_PATH + 1, nullptr, nullptr, nullptr, wide(fileSystem), MAX_PATH + 1)) {
            drive.label = label;
            drive.fileSystem = fileSystem;
        }
        ULARGE_INTEGER total {};
        ULARGE_INTEGER free {};
        if (getDiskFreeSpace(wide(root), nullptr, &total, &free)) {
            drive.sizeBytes = total.QuadPart;
            drive.freeBytes = free.QuadPart;
        }
        drive.removable = drive.type == DriveType::removable || onRemovableDevice(drive.letter);
        drives.push_back(std::move(drive));
    }
    setThreadErrorMode(previousMode, nullptr);
    return drives;
}

std::optional<std::filesystem::path> fileSystemPath(std::u16string_view windowsPath)
{
    return std::filesystem::path(std::wstring(windowsPath.begin(), windowsPath.end()));
}

std::optional<std::u16string> windowsPathOf(const std::filesystem::path& path)
{
    return path.u16string();
}

} // namespace brenvik::win32
