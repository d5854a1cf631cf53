#pragma once

#include "cleanup/clean_category.h"
#include "system/file_layer.h"
#include "system/windows_environment.h"

#include <QStringList>

namespace brenvik {

// The folders each cleanup category looks in, built from the environment at
// the moment of the call with "\" joins. A root may name a folder or (the
// memory dump) a file and need not exist; a root built on an unset
// LOCALAPPDATA is the empty path, which exists nowhere and admits nothing.

// "SystemRoot", else "C:\Windows".
QString systemRootPath(const WindowsEnvironment& environment);

// The cache folders of the Chromium-family browsers (ShaderCache and
// GrShaderCache of each user-data folder, then Cache, Code Cache and GPUCache
// of each profile: "Default" and "Profile *", else the user-data folder
// itself) and Firefox's cache2 folders, in that order; profiles in name order.
// Empty without LOCALAPPDATA. Reads the folders that exist; never fails.
QStringList browserCacheRoots(const WindowsEnvironment& environment, FileLayer& files);

QStringList cleanupRootsFor(CleanCategoryId id, const WindowsEnvironment& environment, FileLayer& files);

// The roots of all ten categories together, in index order.
QStringList allCleanupRoots(const WindowsEnvironment& environment, FileLayer& files);

} // namespace brenvik
