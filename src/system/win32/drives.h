#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvik::win32 {

// GetDriveTypeW's answer.
enum class DriveType : std::uint8_t {
    unknown = 0,
    noRootDirectory = 1,
    removable = 2,
    fixed = 3,
    remote = 4,
    cdrom = 5,
    ramdisk = 6
};

// One drive letter of the machine.
struct LogicalDrive {
    char16_t letter = u'C';
    DriveType type = DriveType::unknown;
    std::u16string fileSystem; // "NTFS", "FAT32", "exFAT"; empty when no volume can be read
    std::u16string label;
    std::uint64_t sizeBytes = 0;
    std::uint64_t freeBytes = 0;
    // On removable media or a USB bus (a USB hard disk is a fixed drive).
    bool removable = false;

    bool operator==(const LogicalDrive&) const = default;
};

// The machine's drive letters in alphabetical order; empty on failure.
std::vector<LogicalDrive> logicalDrives();

// Where the file layer finds a Windows path ("C:\Users\..."): the path itself
// on Windows; elsewhere the file under the simulated machine's sandbox, which
// the simulated host works on too. None off Windows for a path on no drive of
// the machine, one relative to a current folder, or one that climbs above the
// root of its drive.
std::optional<std::filesystem::path> fileSystemPath(std::u16string_view windowsPath);

// The Windows path of a file the file layer found (the reverse of
// fileSystemPath); none off Windows for a file outside every drive.
std::optional<std::u16string> windowsPathOf(const std::filesystem::path& path);

} // namespace brenvik::win32
