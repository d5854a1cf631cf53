#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The file calls under the program's file layer (src/system/file_layer.h), on
// the paths that win32::fileSystemPath gives: Windows paths on Windows, the
// files of the simulated machine's sandbox elsewhere. Every call returns 0 on
// success or a Windows system error number (fileError below) on every
// platform, so the rules above see the same numbers everywhere.
//
// A link is anything that leads elsewhere: on Windows every reparse point
// (junction, symbolic link, mount point, cloud placeholder), told by its
// attribute, elsewhere a symbolic link. No call follows a link unless it says
// so; none descends into one.
namespace brenvik::win32 {

namespace fileError {
inline constexpr int fileNotFound = 2;
inline constexpr int pathNotFound = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int notSameDevice = 17;
inline constexpr int writeProtect = 19;
inline constexpr int generalFailure = 31;
inline constexpr int sharingViolation = 32;
inline constexpr int lockViolation = 33;
inline constexpr int fileExists = 80;
inline constexpr int invalidParameter = 87;
inline constexpr int diskFull = 112;
inline constexpr int invalidName = 123;
inline constexpr int dirNotEmpty = 145;
inline constexpr int notAFolder = 267;
inline constexpr int alreadyExists = 183;
inline constexpr int filenameTooLong = 206;
inline constexpr int ioDevice = 1117;
inline constexpr int cantAccessFile = 1920;
inline constexpr int cantResolveFilename = 1921;
inline constexpr int notAReparsePoint = 4390;
} // namespace fileError

// Windows' own English text for an error number ("Access is denied."); "Windows
// error N." for one it does not know.
std::string fileErrorText(int error);
// Whether the error says that the path exists already (80 or 183).
bool isAlreadyExistsError(int error);
// Whether the error says that the path or its folder does not exist (2 or 3).
bool isNotFoundError(int error);

enum class EntryKind : std::uint8_t { file, folder, link, other };

struct FileStatus {
    EntryKind kind = EntryKind::other;
    std::uint64_t sizeBytes = 0; // a file's length; 0 for everything else
    std::int64_t modifiedUs = 0; // last write, in microseconds since 1970-01-01 UTC

    bool operator==(const FileStatus&) const = default;
};

using NativeChar = std::filesystem::path::value_type;
using NativeName = std::basic_string<NativeChar>;
using NativeNameView = std::basic_string_view<NativeChar>;

struct DirectoryEntry {
    NativeName name;
    EntryKind kind = EntryKind::other;
};

// The status of the path itself (a link is a link).
int fileStatus(const std::filesystem::path& path, FileStatus& status);
// The entries directly inside a folder, "." and ".." left out, in the order
// the file system gives them. `folder` itself may be a link to a folder (a
// Temp folder redirected to another drive); the links inside it are entries.
int listFolder(const std::filesystem::path& folder, std::vector<DirectoryEntry>& entries);
// One folder; its parent must exist.
int createFolder(const std::filesystem::path& path);
// Renames a file, folder or link. Without `replace` it fails when `to`
// exists (183); across volumes it fails with 17.
int renamePath(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
// Copies a file's bytes and its modified time to a new file; fails when `to`
// exists (80 or 183) and when `from` is not a file (5: a folder or a link is
// not copied). A copy cut short leaves no partial file behind.
int copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Deletes a file, a read-only one too (a folder fails with 5).
int removeFile(const std::filesystem::path& path);
// Deletes an empty folder (a file fails with 267).
int removeFolder(const std::filesystem::path& path);
// Deletes a link itself, never what it leads to; 4390 when the path is not a
// link, and then nothing is deleted. The only call that deletes links: Wine,
// for one, deletes a link's target through the two calls above.
int removeLink(const std::filesystem::path& path);
int setModifiedTime(const std::filesystem::path& path, std::int64_t modifiedUs);
// The path an existing file or folder really has: every link followed and, on
// Windows, short (8.3) names expanded (GetFinalPathNameByHandleW); a link that
// leads nowhere fails.
int finalPath(const std::filesystem::path& path, std::filesystem::path& resolved);
// Reads the file from its start, at most `limit` bytes (0 only opens it).
int readFile(const std::filesystem::path& path, std::string& bytes, std::uint64_t limit = UINT64_MAX);

enum class WriteMode : std::uint8_t {
    createNew, // fails when the file exists
    replace, // creates or truncates
    append, // creates or appends at the end
};
// Writes `bytes`; with `flush` they are on the disk when the call returns.
int writeFile(const std::filesystem::path& path, std::string_view bytes, WriteMode mode, bool flush);

// Starts writing the bytes at [offset, offset + length) of a file being
// written (`descriptor`: its C runtime descriptor, as QFile::handle gives)
// to the disk without waiting for them, so that the disk is busy while the
// next bytes are produced instead of all of them waiting for the final
// flush. A hint only: it fails silently. Windows' cache manager already
// writes behind on its own (its lazy writer runs every second), so there it
// does nothing.
void startWriteBehind(int descriptor, std::uint64_t offset, std::uint64_t length);

// One entry met by walkTree.
struct WalkEntry {
    NativeNameView name;
    int depth = 1; // 1: directly inside the walked folder
    // A file's length and time; a folder or a link carries kind only.
    FileStatus status;
};

// What walkTree tells as it goes, on the walking thread.
class TreeVisitor {
public:
    enum class Step : std::uint8_t { proceed, skip, stop };

    virtual ~TreeVisitor() = default;
    // Every entry, a folder before its contents. `skip` on a folder leaves its
    // contents out; `stop` ends the walk.
    virtual Step entry(const WalkEntry& entry) = 0;
    // After the last entry of a folder that was walked into.
    virtual Step folderEnd(const WalkEntry& folder)
    {
        (void)folder;
        return Step::proceed;
    }
    // A folder below the walked one could not be listed; the walk goes on.
    virtual Step unreadable(const WalkEntry& folder, int error)
    {
        (void)folder;
        (void)error;
        return Step::proceed;
    }
};

// Walks everything below `folder`, fast (getdents64 and statx on Linux,
// FindFirstFileExW with large fetches on Windows), never into a link. Returns
// the error of listing `folder` itself, else 0 (also when the visitor stopped).
int walkTree(const std::filesystem::path& folder, TreeVisitor& visitor);

} // namespace brenvik::win32
