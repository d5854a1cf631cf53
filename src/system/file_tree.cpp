#include "system/file_tree.h"

#include "system/probe_errors.h"
#include "system/windows_path.h"

namespace brenvik {

namespace {

// Deletes what is at `path`, of the kind given: a link as the link, a folder
// after everything in it.
void removeEntry(FileLayer& files, const QString& path, FileKind kind)
{
    switch (kind) {
    case FileKind::link:
        files.removeLink(path);
        break;
    case FileKind::folder:
        for (const FolderEntry& entry : files.list(path)) {
            removeEntry(files, joinWindowsPath(path, entry.name), entry.kind);
        }
        files.removeFolder(path);
        break;
    default:
        files.removeFile(path);
        break;
    }
}

void copyFolderContents(FileLayer& files, const QString& from, const QString& to)
{
    for (const FolderEntry& entry : files.list(from)) {
        const QString source = joinWindowsPath(from, entry.name);
        const QString target = joinWindowsPath(to, entry.name);
        if (entry.kind == FileKind::folder) {
            files.createFolder(target);
            copyFolderContents(files, source, target);
        } else if (entry.kind == FileKind::file) {
            files.copyFile(source, target);
        }
    }
}

class SizeVisitor : public TreeVisitor {
public:
    explicit SizeVisitor(const std::atomic<bool>* cancel) : m_cancel(cancel) {}

    Step entry(const WalkEntry& entry) override
    {
        if (m_cancel != nullptr && m_cancel->load(std::memory_order_relaxed)) {
            m_cancelled = true;
            return Step::stop;
        }
        if (entry.status.kind == FileKind::file) {
            m_total += entry.status.sizeBytes;
        }
        return Step::proceed;
    }

    std::uint64_t total() const { return m_total; }
    bool cancelled() const { return m_cancelled; }

private:
    const std::atomic<bool>* m_cancel;
    std::uint64_t m_total = 0;
    bool m_cancelled = false;
};

} // namespace

std::optional<FileStatus> statusIfExists(FileLayer& files, const QString& path)
{
    try {
        return files.status(path);
    } catch (const PathNotFoundError&) {
        return std::nullopt;
    }
}

void createFolders(FileLayer& files, const QString& path)
{
    // A link counts as a folder here: a redirected ProgramData still holds the quarantine.
    const auto isFolder = [](const std::optional<FileStatus>& status) {
        return status && (status->kind == FileKind::folder || status->kind == FileKind::link);
    };
    if (isFolder(statusIfExists(files, path))) {
        return;
    }
    if (const std::optional<QString> parent = windowsParentPath(path)) {
        createFolders(files, *parent);
    }
    try {
        files.createFolder(path);
    } catch (const FileSystemError& error) {
        // Made meanwhile by someone else: as good as made here.
        if (!win32::isAlreadyExistsError(error.osErrorCode()) || !isFolder(statusIfExists(files, path))) {
            throw;
        }
    }
}

void removeTree(FileLayer& files, const QString& path)
{
    removeEntry(files, path, files.status(path).kind);
}

void copyTree(FileLayer& files, const QString& from, const QString& to)
{
    createFolders(files, to);
    copyFolderContents(files, from, to);
}

std::optional<std::uint64_t> folderSize(FileLayer& files, const QString& folder, const std::atomic<bool>* cancel)
{
    SizeVisitor visitor(cancel);
    files.walk(folder, visitor);
    if (visitor.cancelled()) {
        return std::nullopt;
    }
    return visitor.total();
}

void writeFileAtomically(FileLayer& files, const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".tmp");
    try {
        files.writeFile(temporary, bytes, WriteMode::replace, true);
        files.rename(temporary, path, true);
    } catch (const std::exception&) {
        try {
            if (statusIfExists(files, temporary)) {
                files.removeFile(temporary);
            }
        } catch (const std::exception&) {
            // The failure that counts is the write's.
        }
        throw;
    }
}

} // namespace brenvik
