#pragma once

#include "system/file_layer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

// Work on whole trees, written once over FileLayer so that every tool deletes,
// copies and measures the same way (and a test double sees every step).
namespace brenvik {

// The status, or none when nothing is at the path (Windows errors 2 and 3);
// other failures throw.
std::optional<FileStatus> statusIfExists(FileLayer& files, const QString& path);

// Creates the folder and every missing folder above it; an existing folder
// (or a link, taken to lead to one) is fine, anything else in the way fails.
void createFolders(FileLayer& files, const QString& path);

// Deletes what is at `path`: a file, a link (as the link: its target is never
// touched) or a folder with everything in it, never descending into a link.
// Stops at the first failure and throws it; what was deleted before stays
// deleted. Nothing at `path` throws PathNotFoundError.
void removeTree(FileLayer& files, const QString& path);

// Copies the folder `from` to `to`: creates `to` (with missing parents), then
// every folder and file below `from`, parents before their contents; links
// and other entries are left out. Stops at the first failure and throws it,
// leaving what was copied so far.
void copyTree(FileLayer& files, const QString& from, const QString& to);

// The sum of the lengths of the files below `folder`, links not entered; a
// folder below it that cannot be listed adds nothing. None once `cancel`
// became true (checked at every entry). Throws when `folder` cannot be listed.
std::optional<std::uint64_t> folderSize(FileLayer& files, const QString& folder, const std::atomic<bool>* cancel = nullptr);

// Replaces the file's content all at once: writes a temporary file beside it
// ("<name>.tmp"), flushes it to the disk and renames it over `path`. On any
// failure the temporary file is removed, the earlier file stays as it was and
// the failure is thrown.
void writeFileAtomically(FileLayer& files, const QString& path, const QByteArray& bytes);

} // namespace brenvik
