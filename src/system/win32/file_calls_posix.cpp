#include "system/win32/file_calls.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace brenvik::win32 {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kListingBufferBytes = 64 * 1024;
constexpr std::size_t kCopyChunkBytes = 1024 * 1024;
constexpr unsigned kStatusFields = STATX_TYPE | STATX_SIZE | STATX_MTIME;

// The Windows error number of an errno value; ENOENT is 3 when the folder
// holding `path` is missing too, as Windows tells the two apart.
int windowsError(int errnoValue, const fs::path& path = {})
{
    switch (errnoValue) {
    case 0:
        return 0;
    case ENOENT: {
        struct stat parent {};
        const bool parentMissing = !path.empty() && path.has_parent_path() && ::stat(path.parent_path().c_str(), &parent) != 0;
        return parentMissing ? fileError::pathNotFound : fileError::fileNotFound;
    }
    case ENOTDIR:
        return fileError::pathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
        return fileError::accessDenied;
    case EBUSY:
    case ETXTBSY:
        return fileError::sharingViolation;
    case ENOSPC:
    case EDQUOT:
        return fileError::diskFull;
    case EXDEV:
        return fileError::notSameDevice;
    case EEXIST:
        return fileError::alreadyExists;
    case ENOTEMPTY:
        return fileError::dirNotEmpty;
    case EROFS:
        return fileError::writeProtect;
    case ENAMETOOLONG:
        return fileError::filenameTooLong;
    case ELOOP:
        return fileError::cantResolveFilename;
    case EMFILE:
    case ENFILE:
        return fileError::tooManyOpenFiles;
    case EINVAL:
        return fileError::invalidParameter;
    case EIO:
        return fileError::ioDevice;
    default:
        return fileError::generalFailure;
    }
}

int lastError(const fs::path& path = {})
{
    return windowsError(errno, path);
}

EntryKind kindOfMode(unsigned mode)
{
    if (S_ISLNK(mode)) {
        return EntryKind::link;
    }
    if (S_ISDIR(mode)) {
        return EntryKind::folder;
    }
    return S_ISREG(mode) ? EntryKind::file : EntryKind::other;
}

std::int64_t microseconds(const struct statx_timestamp& time)
{
    return time.tv_sec * 1'000'000 + time.tv_nsec / 1000;
}

FileStatus statusOf(const struct statx& info)
{
    FileStatus status;
    status.kind = kindOfMode(info.stx_mode);
    status.sizeBytes = status.kind == EntryKind::file ? info.stx_size : 0;
    status.modifiedUs = microseconds(info.stx_mtime);
    return status;
}

// The walk reads the status of files only, as on Windows.
FileStatus walkedStatusOf(const struct statx& info)
{
    FileStatus status = statusOf(info);
    if (status.kind != EntryKind::file) {
        status.modifiedUs = 0;
    }
    return status;
}

EntryKind kindOfDirent(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return EntryKind::file;
    case DT_DIR:
        return EntryKind::folder;
    case DT_LNK:
        return EntryKind::link;
    default:
        return EntryKind::other;
    }
}

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Reads a folder's entries in large batches, calling `each(entry, name, d_type)` for
// every one but "." and ".."; stops when `each` returns false. Returns an errno value.
template <typename Each> int readEntries(int folder, char* buffer, std::size_t size, Each&& each)
{
    for (;;) {
        const long read = ::syscall(SYS_getdents64, folder, buffer, size);
        if (read < 0) {
            return errno;
        }
        if (read == 0) {
            return 0;
        }
        for (long offset = 0; offset < read;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            if (!each(name, entry->d_type)) {
                return 0;
            }
        }
    }
}

// Listing buffers kept per thread from one walk to the next (a scan walks
// thousands of small folders), handed out as a stack so that a walk started
// from inside another one gets buffers of its own.
struct ListingBuffers {
    std::vector<std::unique_ptr<char[]>> buffers;
    std::size_t inUse = 0;
};
thread_local ListingBuffers t_listingBuffers;

// The walk keeps one listing buffer per depth: a folder's batch stays valid
// while its sub-folders are walked.
class Walker {
public:
    explicit Walker(TreeVisitor& visitor) : m_visitor(visitor), m_firstBuffer(t_listingBuffers.inUse) {}
    ~Walker() { t_listingBuffers.inUse = m_firstBuffer; }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    void walk(int folder, int depth)
    {
        char* buffer = bufferFor(depth);
        const int error = readEntries(folder, buffer, kListingBufferBytes, [&](const char* name, unsigned char type) {
            return visit(folder, depth, name, type);
        });
        (void)error; // a folder that fails part-way keeps the entries read so far
    }

    bool stopped() const { return m_stopped; }

private:
    bool visit(int folder, int depth, const char* name, unsigned char type)
    {
        WalkEntry entry;
        entry.name = NativeNameView(name);
        entry.depth = depth;
        entry.status.kind = kindOfDirent(type);
        if (type == DT_REG || type == DT_UNKNOWN) {
            struct statx info {};
            if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, kStatusFields, &info) != 0) {
                return true; // gone meanwhile
            }
            entry.status = walkedStatusOf(info);
        }
        const TreeVisitor::Step step = m_visitor.entry(entry);
        if (step == TreeVisitor::Step::stop) {
            m_stopped = true;
            return false;
        }
        if (entry.status.kind != EntryKind::folder || step == TreeVisitor::Step::skip) {
            return true;
        }
        // O_NOFOLLOW: a folder swapped for a link since it was listed is not entered.
        const FileDescriptor child(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child.valid()) {
            if (m_visitor.unreadable(entry, windowsError(errno)) == TreeVisitor::Step::stop) {
                m_stopped = true;
            }
            return !m_stopped;
        }
        walk(child.get(), depth + 1);
        if (!m_stopped && m_visitor.folderEnd(entry) == TreeVisitor::Step::stop) {
            m_stopped = true;
        }
        return !m_stopped;
    }

    char* bufferFor(int depth)
    {
        const std::size_t index = m_firstBuffer + static_cast<std::size_t>(depth) - 1;
        std::vector<std::unique_ptr<char[]>>& buffers = t_listingBuffers.buffers;
        while (buffers.size() <= index) {
            buffers.push_back(std::unique_ptr<char[]>(new char[kListingBufferBytes]));
        }
        t_listingBuffers.inUse = std::max(t_listingBuffers.inUse, index + 1);
        return buffers[index].get();
    }

    TreeVisitor& m_visitor;
    const std::size_t m_firstBuffer;
    bool m_stopped = false;
};

// Follows `folder` itself when it is a link (see listFolder).
int openFolder(const fs::path& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int copyBytes(int from, int to)
{
    bool plain = false;
    for (;;) {
        ssize_t copied = 0;
        if (!plain) {
            copied = ::copy_file_range(from, nullptr, to, nullptr, kCopyChunkBytes, 0);
            if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                plain = true;
                continue;
            }
        } else {
            static thread_local std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kCopyChunkBytes);
            const ssize_t read = ::read(from, buffer.get(), kCopyChunkBytes);
            if (read <= 0) {
                return read < 0 ? errno : 0;
            }
            for (ssize_t written = 0; written < read;) {
                const ssize_t step = ::write(to, buffer.get() + written, static_cast<std::size_t>(read - written));
                if (step < 0) {
                    return errno;
                }
                written += step;
            }
            continue;
        }
        if (copied < 0) {
            return errno;
        }
        if (copied == 0) {
            return 0;
        }
    }
}

} // namespace

int fileStatus(const fs::path& path, FileStatus& status)
{
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatusFields, &info) != 0) {
        return lastError(path);
    }
    status = statusOf(info);
    return 0;
}

int listFolder(const fs::path& folder, std::vector<DirectoryEntry>& entries)
{
    const FileDescriptor fd(openFolder(folder));
    if (!fd.valid()) {
        return lastError(folder);
    }
    entries.clear();
    const auto buffer = std::make_unique<char[]>(kListingBufferBytes);
    const int error = readEntries(fd.get(), buffer.get(), kListingBufferBytes, [&](const char* name, unsigned char type) {
        DirectoryEntry entry { NativeName(name), kindOfDirent(type) };
        if (type == DT_UNKNOWN) {
            struct statx info {};
            if (::statx(fd.get(), name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, &info) != 0) {
                return true;
            }
            entry.kind = kindOfMode(info.stx_mode);
        }
        entries.push_back(std::move(entry));
        return true;
    });
    return windowsError(error, folder);
}

int createFolder(const fs::path& path)
{
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : lastError(path);
}

int renamePath(const fs::path& from, const fs::path& to, bool replace)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), replace ? 0 : RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL || replace) {
        return lastError(errno == ENOENT ? from : to);
    }
    // A file system without RENAME_NOREPLACE: check first.
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        return fileError::alreadyExists;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError(from);
}

int copyFile(const fs::path& from, const fs::path& to)
{
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.valid()) {
        return errno == ELOOP ? fileError::accessDenied : lastError(from);
    }
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) {
        return lastError(from);
    }
    if (!S_ISREG(info.st_mode)) {
        return fileError::accessDenied;
    }
    int error = 0;
    {
        const FileDescriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777));
        if (!target.valid()) {
            return lastError(to);
        }
        error = copyBytes(source.get(), target.get());
        if (error == 0) {
            const struct timespec times[2] = { { 0, UTIME_OMIT }, info.st_mtim };
            if (::futimens(target.get(), times) != 0) {
                error = errno;
            }
        }
    }
    if (error != 0) {
        ::unlink(to.c_str());
        return windowsError(error, to);
    }
    return 0;
}

int removeFile(const fs::path& path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : lastError(path);
}

int removeFolder(const fs::path& path)
{
    if (::rmdir(path.c_str()) == 0) {
        return 0;
    }
    return errno == ENOTDIR ? fileError::notAFolder : lastError(path);
}

int removeLink(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return lastError(path);
    }
    if (!S_ISLNK(info.st_mode)) {
        return fileError::notAReparsePoint;
    }
    return ::unlink(path.c_str()) == 0 ? 0 : lastError(path);
}

int setModifiedTime(const fs::path& path, std::int64_t modifiedUs)
{
    std::int64_t seconds = modifiedUs / 1'000'000;
    std::int64_t micros = modifiedUs % 1'000'000;
    if (micros < 0) {
        micros += 1'000'000;
        --seconds;
    }
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { static_cast<time_t>(seconds), static_cast<long>(micros * 1000) } };
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : lastError(path);
}

int finalPath(const fs::path& path, fs::path& resolved)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        return lastError(path);
    }
    resolved = fs::path(real.get());
    return 0;
}

int readFile(const fs::path& path, std::string& bytes, std::uint64_t limit)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return lastError(path);
    }
    bytes.clear();
    char buffer[64 * 1024];
    while (bytes.size() < limit) {
        const ssize_t read = ::read(fd.get(), buffer, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, limit - bytes.size())));
        if (read < 0) {
            return lastError(path);
        }
        if (read == 0) {
            return 0;
        }
        bytes.append(buffer, static_cast<std::size_t>(read));
    }
    return 0;
}

int writeFile(const fs::path& path, std::string_view bytes, WriteMode mode, bool flush)
{
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    flags |= mode == WriteMode::createNew ? O_EXCL : mode == WriteMode::replace ? O_TRUNC : O_APPEND;
    const FileDescriptor fd(::open(path.c_str(), flags, 0666));
    if (!fd.valid()) {
        return lastError(path);
    }
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t step = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (step < 0) {
            return lastError(path);
        }
        written += static_cast<std::size_t>(step);
    }
    if (flush && ::fsync(fd.get()) != 0) {
        return lastError(path);
    }
    return 0;
}

void startWriteBehind(int descriptor, std::uint64_t offset, std::uint64_t length)
{
    // Linux keeps a file's dirty pages until far more of memory is dirty
    // than a test file fills, so without this the whole file waits for the
    // final flush with the disk idle while it was being written.
#ifdef __linux__
    (void)::sync_file_range(descriptor, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)descriptor;
    (void)offset;
    (void)length;
#endif
}

int walkTree(const fs::path& folder, TreeVisitor& visitor)
{
    const FileDescriptor fd(openFolder(folder));
    if (!fd.valid()) {
        return lastError(folder);
    }
    Walker walker(visitor);
    walker.walk(fd.get(), 1);
    return 0;
}

} // namespace brenvik::win32
