#include "cleanup/move_path.h"

#include "system/file_tree.h"
#include "system/probe_errors.h"
#include "system/windows_path.h"

namespace brenvik {

namespace {

void removeQuietly(FileLayer& files, const QString& path)
{
    try {
        if (statusIfExists(files, path)) {
            removeTree(files, path);
        }
    } catch (const std::exception&) {
        // What counts is the error that made the move fail.
    }
}

// Puts back into `source` every file of `copy` that the source lost.
void copyBackMissingFiles(FileLayer& files, const QString& copy, const QString& source)
{
    if (!statusIfExists(files, source)) {
        files.createFolder(source);
    }
    for (const FolderEntry& entry : files.list(copy)) {
        const QString from = joinWindowsPath(copy, entry.name);
        const QString to = joinWindowsPath(source, entry.name);
        if (entry.kind == FileKind::folder) {
            copyBackMissingFiles(files, from, to);
        } else if (entry.kind == FileKind::file && !statusIfExists(files, to)) {
            files.copyFile(from, to);
        }
    }
}

} // namespace

void movePath(FileLayer& files, const QString& source, const QString& destination, bool isFolder, const MoveSteps& steps)
{
    try {
        files.rename(source, destination);
        return;
    } catch (const FileSystemError& error) {
        if (win32::isAlreadyExistsError(error.osErrorCode())) {
            throw;
        }
    }
    if (statusIfExists(files, destination)) {
        throwFileError(win32::fileError::alreadyExists, QStringLiteral("Cannot move to"), destination);
    }
    if (steps.copying) {
        steps.copying();
    }
    try {
        if (isFolder) {
            copyTree(files, source, destination);
        } else {
            files.copyFile(source, destination);
        }
    } catch (const std::exception&) {
        removeQuietly(files, destination);
        throw;
    }
    if (steps.copied) {
        steps.copied();
    }
    try {
        removeTree(files, source);
    } catch (const std::exception&) {
        const std::exception_ptr deleteError = std::current_exception();
        if (isFolder) {
            try {
                copyBackMissingFiles(files, destination, source);
            } catch (const std::exception&) {
                // The copy is the only whole item now: it stays.
                std::rethrow_exception(deleteError);
            }
        }
        removeQuietly(files, destination);
        std::rethrow_exception(deleteError);
    }
}

} // namespace brenvik
