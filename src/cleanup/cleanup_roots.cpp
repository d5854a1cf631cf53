#include "cleanup/cleanup_roots.h"

#include "system/file_tree.h"
#include "system/windows_path.h"

#include <algorithm>

namespace brenvik {

namespace {

// The user-data folders of the Chromium-family browsers below LOCALAPPDATA.
const QList<QStringList> kChromiumUserData {
    { QStringLiteral("Google"), QStringLiteral("Chrome"), QStringLiteral("User Data") },
    { QStringLiteral("Microsoft"), QStringLiteral("Edge"), QStringLiteral("User Data") },
    { QStringLiteral("BraveSoftware"), QStringLiteral("Brave-Browser"), QStringLiteral("User Data") },
    { QStringLiteral("Vivaldi"), QStringLiteral("User Data") },
    { QStringLiteral("Opera Software"), QStringLiteral("Opera Stable") },
    { QStringLiteral("Opera Software"), QStringLiteral("Opera GX Stable") },
};

// Below LOCALAPPDATA; the empty path when it is not set.
QString localAppDataPath(const WindowsEnvironment& environment, const QStringList& names)
{
    const std::optional<QString> base = environment.variable(QStringLiteral("LOCALAPPDATA"));
    return base ? joinWindowsPath(*base, names) : QString();
}

bool existsAsFolder(FileLayer& files, const QString& path)
{
    try {
        const std::optional<FileStatus> status = statusIfExists(files, path);
        return status && (status->kind == FileKind::folder || status->kind == FileKind::link);
    } catch (const std::exception&) {
        return false;
    }
}

// The folders directly inside `folder` (links are no folders), by name as
// Windows lists them; empty when it cannot be listed.
QStringList subFolders(FileLayer& files, const QString& folder)
{
    QStringList names;
    try {
        for (const FolderEntry& entry : files.list(folder)) {
            if (entry.kind == FileKind::folder) {
                names.append(entry.name);
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

} // namespace

QString systemRootPath(const WindowsEnvironment& environment)
{
    return environment.variable(QStringLiteral("SystemRoot")).value_or(QStringLiteral("C:\\Windows"));
}

QStringList browserCacheRoots(const WindowsEnvironment& environment, FileLayer& files)
{
    if (!environment.variable(QStringLiteral("LOCALAPPDATA"))) {
        return {};
    }
    QStringList roots;
    for (const QStringList& names : kChromiumUserData) {
        const QString userData = localAppDataPath(environment, names);
        if (!existsAsFolder(files, userData)) {
            continue;
        }
        roots.append(joinWindowsPath(userData, QStringLiteral("ShaderCache")));
        roots.append(joinWindowsPath(userData, QStringLiteral("GrShaderCache")));
        QStringList profiles;
        for (const QString& name : subFolders(files, userData)) {
            if (name == QStringLiteral("Default") || name.startsWith(QStringLiteral("Profile "))) {
                profiles.append(joinWindowsPath(userData, name));
            }
        }
        if (profiles.isEmpty()) {
            profiles.append(userData);
        }
        for (const QString& profile : profiles) {
            for (const QString& cache : { QStringLiteral("Cache"), QStringLiteral("Code Cache"), QStringLiteral("GPUCache") }) {
                roots.append(joinWindowsPath(profile, cache));
            }
        }
    }
    const QString firefox
        = localAppDataPath(environment, { QStringLiteral("Mozilla"), QStringLiteral("Firefox"), QStringLiteral("Profiles") });
    if (existsAsFolder(files, firefox)) {
        for (const QString& profile : subFolders(files, firefox)) {
            roots.append(joinWindowsPath(firefox, { profile, QStringLiteral("cache2") }));
        }
    }
    return roots;
}

QStringList cleanupRootsFor(CleanCategoryId id, const WindowsEnvironment& environment, FileLayer& files)
{
    const QString windows = systemRootPath(environment);
    const auto local = [&](const QStringList& names) { return localAppDataPath(environment, names); };
    switch (id) {
    case CleanCategoryId::userTemp:
        return { local({ QStringLiteral("Temp") }) };
    case CleanCategoryId::windowsTemp:
        return { joinWindowsPath(windows, QStringLiteral("Temp")) };
    case CleanCategoryId::updateCache:
        return { joinWindowsPath(windows, { QStringLiteral("SoftwareDistribution"), QStringLiteral("Download") }) };
    case CleanCategoryId::browserCache:
        return browserCacheRoots(environment, files);
    case CleanCategoryId::thumbnailCache:
        return { local({ QStringLiteral("Microsoft"), QStringLiteral("Windows"), QStringLiteral("Explorer") }) };
    case CleanCategoryId::prefetch:
        return { joinWindowsPath(windows, QStringLiteral("Prefetch")) };
    case CleanCategoryId::crashDumps:
        return { local({ QStringLiteral("CrashDumps") }), joinWindowsPath(windows, QStringLiteral("Minidump")),
            joinWindowsPath(windows, QStringLiteral("MEMORY.DMP")) };
    case CleanCategoryId::errorLogs:
        return { joinWindowsPath(windows, { QStringLiteral("Logs"), QStringLiteral("CBS") }) };
    case CleanCategoryId::deliveryOptimization:
        return { joinWindowsPath(windows,
            { QStringLiteral("ServiceProfiles"), QStringLiteral("NetworkService"), QStringLiteral("AppData"), QStringLiteral("Local"),
                QStringLiteral("Microsoft"), QStringLiteral("Windows"), QStringLiteral("DeliveryOptimization"),
                QStringLiteral("Cache") }) };
    case CleanCategoryId::oldDownloads: {
        const std::optional<QString> profile = environment.variable(QStringLiteral("USERPROFILE"));
        return profile ? QStringList { joinWindowsPath(*profile, QStringLiteral("Downloads")) } : QStringList();
    }
    }
    return {};
}

QStringList allCleanupRoots(const WindowsEnvironment& environment, FileLayer& files)
{
    QStringList roots;
    for (std::size_t index = 0; index < kCleanCategoryNames.size(); ++index) {
        roots += cleanupRootsFor(static_cast<CleanCategoryId>(index), environment, files);
    }
    return roots;
}

} // namespace brenvik
