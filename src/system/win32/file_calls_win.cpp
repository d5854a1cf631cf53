#include "system/win32/file_calls.h"

#include <algorithm>
#include <windows.h>

namespace brenvik::win32 {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kFileTimeEpochUs = 11'644'473'600'000'000; // 1601-01-01 to 1970-01-01

std::int64_t microseconds(const FILETIME& time)
{
    const std::uint64_t ticks = (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10) - kFileTimeEpochUs;
}

FILETIME fileTime(std::int64_t modifiedUs)
{
    const std::uint64_t ticks = static_cast<std::uint64_t>(modifiedUs + kFileTimeEpochUs) * 10;
    return FILETIME { static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32) };
}

int lastError()
{
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? fileError::generalFailure : static_cast<int>(error);
}

// The "\\?\" form of an absolute path, so that no call is held to MAX_PATH;
// the prefix turns off Windows' own clean-up of "." and "..", so the full path
// is taken first.
std::wstring longPath(const fs::path& path)
{
    const std::wstring& text = path.native();
    if (text.rfind(L"\\\\?\\", 0) == 0) {
        return text;
    }
    std::wstring full(text.size() + MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.assign(length, L'\0');
        length = GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        return text;
    }
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') {
        return L"\\\\?\\" + full;
    }
    return full;
}

EntryKind kindOf(DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryKind::link;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::folder : EntryKind::file;
}

FileStatus statusOf(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written)
{
    FileStatus status;
    status.kind = kindOf(attributes);
    status.sizeBytes = status.kind == EntryKind::file ? (std::uint64_t(sizeHigh) << 32) | sizeLow : 0;
    status.modifiedUs = microseconds(written);
    return status;
}

bool isDotName(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    ~FindHandle()
    {
        if (valid()) {
            FindClose(m_handle);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (valid()) {
            CloseHandle(m_handle);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Calls `each(data)` for every entry of the folder `folder` ("\\?\" form, no
// trailing separator but for a drive's root) until it returns false. Returns a
// Windows error number; an empty drive root is no error.
template <typename Each> int forEachEntry(std::wstring& folder, Each&& each)
{
    const std::size_t length = folder.size();
    folder += folder.back() == L'\\' ? L"*" : L"\\*";
    WIN32_FIND_DATAW data;
    const FindHandle find(
        FindFirstFileExW(folder.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    folder.resize(length);
    if (!find.valid()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
    }
    do {
        if (!isDotName(data.cFileName) && !each(data)) {
            return 0;
        }
    } while (FindNextFileW(find.get(), &data));
    const DWORD error = GetLastError();
    return error == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(error);
}

class Walker {
public:
    explicit Walker(TreeVisitor& visitor) : m_visitor(visitor) {}

    int walk(std::wstring& folder, int depth)
    {
        return forEachEntry(folder, [&](const WIN32_FIND_DATAW& data) { return visit(folder, depth, data); });
    }

private:
    bool visit(std::wstring& folder, int depth, const WIN32_FIND_DATAW& data)
    {
        WalkEntry entry;
        entry.name = NativeNameView(data.cFileName);
        entry.depth = depth;
        entry.status = statusOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
        if (entry.status.kind != EntryKind::file) {
            entry.status.modifiedUs = 0;
        }
        const TreeVisitor::Step step = m_visitor.entry(entry);
        if (step == TreeVisitor::Step::stop) {
            m_stopped = true;
            return false;
        }
        if (entry.status.kind != EntryKind::folder || step == TreeVisitor::Step::skip) {
            return true;
        }
        const std::size_t length = folder.size();
        if (folder.back() != L'\\') {
            folder += L'\\';
        }
        folder += data.cFileName;
        const int error = walk(folder, depth + 1);
        folder.resize(length);
        if (m_stopped) {
            return false;
        }
        const TreeVisitor::Step after = error != 0 ? m_visitor.unreadable(entry, error) : m_visitor.folderEnd(entry);
        m_stopped = after == TreeVisitor::Step::stop;
        return !m_stopped;
    }

    TreeVisitor& m_visitor;
    bool m_stopped = false;
};

// Runs `attempt`; when it fails with "access denied" on a read-only file or
// folder, clears that attribute and runs it once more.
template <typename Attempt> int withoutReadOnly(const std::wstring& path, Attempt&& attempt)
{
    if (attempt()) {
        return 0;
    }
    const int error = lastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
        return error;
    }
    if (!SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY))) {
        return error;
    }
    if (attempt()) {
        return 0;
    }
    const int retried = lastError();
    SetFileAttributesW(path.c_str(), attributes);
    return retried;
}

} // namespace

int fileStatus(const fs::path& path, FileStatus& status)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(longPath(path).c_str(), GetFileExInfoStandard, &data)) {
        return lastError();
    }
    status = statusOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
    return 0;
}

int listFolder(const fs::path& folder, std::vector<DirectoryEntry>& entries)
{
    std::wstring path = longPath(folder);
    entries.clear();
    return forEachEntry(path, [&](const WIN32_FIND_DATAW& data) {
        entries.push_back(DirectoryEntry { NativeName(data.cFileName), kindOf(data.dwFileAttributes) });
        return true;
    });
}

int createFolder(const fs::path& path)
{
    return CreateDirectoryW(longPath(path).c_str(), nullptr) ? 0 : lastError();
}

int renamePath(const fs::path& from, const fs::path& to, bool replace)
{
    return MoveFileExW(longPath(from).c_str(), longPath(to).c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0) ? 0 : lastError();
}

int copyFile(const fs::path& from, const fs::path& to)
{
    const std::wstring source = longPath(from);
    const DWORD attributes = GetFileAttributesW(source.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lastError();
    }
    if (kindOf(attributes) != EntryKind::file) {
        return fileError::accessDenied;
    }
    return CopyFileExW(source.c_str(), longPath(to).c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS) ? 0 : lastError();
}

int removeFile(const fs::path& path)
{
    const std::wstring file = longPath(path);
    return withoutReadOnly(file, [&] { return DeleteFileW(file.c_str()) != 0; });
}

int removeFolder(const fs::path& path)
{
    const std::wstring folder = longPath(path);
    return withoutReadOnly(folder, [&] { return RemoveDirectoryW(folder.c_str()) != 0; });
}

int removeLink(const fs::path& path)
{
    // Opened as the reparse point itself, and deleted through that handle only
    // once the handle shows the reparse attribute: a system that follows the
    // link anyway gets nothing deleted.
    const FileHandle link(CreateFileW(longPath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.valid()) {
        return lastError();
    }
    FILE_ATTRIBUTE_TAG_INFO tag {};
    if (!GetFileInformationByHandleEx(link.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
        return lastError();
    }
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return fileError::notAReparsePoint;
    }
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(link.get(), FileDispositionInfo, &disposition, sizeof disposition) ? 0 : lastError();
}

int setModifiedTime(const fs::path& path, std::int64_t modifiedUs)
{
    const FileHandle file(CreateFileW(longPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        return lastError();
    }
    const FILETIME written = fileTime(modifiedUs);
    return SetFileTime(file.get(), nullptr, nullptr, &written) ? 0 : lastError();
}

int finalPath(const fs::path& path, fs::path& resolved)
{
    // No access rights are asked for: the handle only names the file, so a
    // file another program holds open still resolves.
    const FileHandle file(CreateFileW(longPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        return lastError();
    }
    std::wstring buffer(512, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return lastError();
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length + 1);
    }
    // "\\?\C:\..." and "\\?\UNC\server\share\..." back to their usual forms.
    if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        buffer = L"\\\\" + buffer.substr(8);
    } else if (buffer.rfind(L"\\\\?\\", 0) == 0) {
        buffer = buffer.substr(4);
    }
    resolved = fs::path(buffer);
    return 0;
}

int readFile(const fs::path& path, std::string& bytes, std::uint64_t limit)
{
    const FileHandle file(CreateFileW(longPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return lastError();
    }
    bytes.clear();
    char buffer[64 * 1024];
    while (bytes.size() < limit) {
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::uint64_t>(sizeof buffer, limit - bytes.size()));
        if (!ReadFile(file.get(), buffer, wanted, &read, nullptr)) {
            return lastError();
        }
        if (read == 0) {
            return 0;
        }
        bytes.append(buffer, read);
    }
    return 0;
}

int writeFile(const fs::path& path, std::string_view bytes, WriteMode mode, bool flush)
{
    const DWORD access = mode == WriteMode::append ? FILE_APPEND_DATA : GENERIC_WRITE;
    const DWORD disposition = mode == WriteMode::createNew ? CREATE_NEW : mode == WriteMode::replace ? CREATE_ALWAYS : OPEN_ALWAYS;
    const FileHandle file(
        CreateFileW(longPath(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return lastError();
    }
    for (std::size_t written = 0; written < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 30));
        DWORD step = 0;
        if (!WriteFile(file.get(), bytes.data() + written, chunk, &step, nullptr)) {
            return lastError();
        }
        written += step;
    }
    if (flush && !FlushFileBuffers(file.get())) {
        return lastError();
    }
    return 0;
}

void startWriteBehind(int descriptor, std::uint64_t offset, std::uint64_t length)
{
    (void)descriptor;
    (void)offset;
    (void)length;
}

int walkTree(const fs::path& folder, TreeVisitor& visitor)
{
    std::wstring path = longPath(folder);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lastError();
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return ERROR_DIRECTORY;
    }
    Walker walker(visitor);
    return walker.walk(path, 1);
}

} // namespace brenvik::win32
