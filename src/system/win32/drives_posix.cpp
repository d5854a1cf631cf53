#include "machine_folder.h"
#include "sandbox.h"
#include "system/win32/drives.h"
#include "system/win32/machine_profile_posix.h"

#include <algorithm>
#include <map>

namespace brenvik::win32 {

namespace {

const std::map<std::string, DriveType> kDriveTypes {
    { "removable", DriveType::removable },
    { "fixed", DriveType::fixed },
    { "remote", DriveType::remote },
    { "cdrom", DriveType::cdrom },
    { "ramdisk", DriveType::ramdisk },
};

} // namespace

// The drives are the "drives" section of the profile's windows.json, their
// files the folders it maps them to under the sandbox root.
std::vector<LogicalDrive> logicalDrives()
{
    std::vector<LogicalDrive> drives;
    try {
        const simhost::Sandbox sandbox = simhost::Sandbox::forMachine(simhost::machineFolder());
        for (const simhost::MappedDrive& mapped : sandbox.drives()) {
            drives.push_back(LogicalDrive { static_cast<char16_t>(mapped.letter), kDriveTypes.at(mapped.type),
                toUtf16(mapped.fileSystem), toUtf16(mapped.label), mapped.sizeBytes, mapped.freeBytes, mapped.removable });
        }
    } catch (const std::exception&) {
        return {};
    }
    std::sort(drives.begin(), drives.end(), [](const LogicalDrive& a, const LogicalDrive& b) { return a.letter < b.letter; });
    return drives;
}

std::optional<std::filesystem::path> fileSystemPath(std::u16string_view windowsPath)
{
    try {
        return simhost::Sandbox::forMachine(simhost::machineFolder()).localPath(toUtf8(windowsPath));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::u16string> windowsPathOf(const std::filesystem::path& path)
{
    try {
        const std::optional<std::string> windowsPath = simhost::Sandbox::forMachine(simhost::machineFolder()).windowsPath(path);
        return windowsPath ? std::optional<std::u16string>(toUtf16(*windowsPath)) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace brenvik::win32
