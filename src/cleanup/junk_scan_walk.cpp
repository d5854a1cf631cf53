#include "cleanup/junk_scan_walk.h"

#include "cleanup/background_scan.h"
#include "cleanup/cleanup_roots.h"
#include "cleanup/junk_scan_records.h"
#include "cleanup/path_rules.h"
#include "system/file_tree.h"
#include "system/probe_errors.h"
#include "system/windows_path.h"

#include <stdexcept>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::microseconds kOldDownloadAge = 90 * 24h;

class CategoryWalk {
public:
    CategoryWalk(CleanCategoryId category, const JunkScanContext& context, const std::atomic<bool>& cancel,
        std::vector<Json>& records)
        : m_category(category), m_context(context), m_files(*context.files), m_cancel(cancel), m_records(records)
    {
    }

    void run()
    {
        const QStringList roots = cleanupRootsFor(m_category, *m_context.environment, m_files);
        for (const QString& root : roots) {
            m_records.push_back(rootRecord(m_category, root, existsAsAnything(root)));
        }
        const QString windows = systemRootPath(*m_context.environment);
        switch (m_category) {
        case CleanCategoryId::oldDownloads:
            oldDownloads();
            break;
        case CleanCategoryId::crashDumps: {
            const std::optional<QString> local = m_context.environment->variable(QStringLiteral("LOCALAPPDATA"));
            topLevelEntries(local ? joinWindowsPath(*local, QStringLiteral("CrashDumps")) : QString());
            topLevelEntries(joinWindowsPath(windows, QStringLiteral("Minidump")));
            singleFile(joinWindowsPath(windows, QStringLiteral("MEMORY.DMP")));
            break;
        }
        case CleanCategoryId::prefetch:
            topLevelFiles(roots.value(0), [](const QString& name) { return name.toLower().endsWith(QStringLiteral(".pf")); });
            break;
        case CleanCategoryId::thumbnailCache:
            topLevelFiles(roots.value(0), [](const QString& name) {
                return name.startsWith(QStringLiteral("thumbcache_")) || name.startsWith(QStringLiteral("iconcache_"));
            });
            break;
        default:
            for (const QString& root : roots) {
                topLevelEntries(root);
            }
            break;
        }
    }

private:
    void checkCancel() const
    {
        if (m_cancel.load(std::memory_order_relaxed)) {
            throw ScanCancelled();
        }
    }

    bool existsAsAnything(const QString& path)
    {
        try {
            return statusIfExists(m_files, path).has_value();
        } catch (const std::exception&) {
            return false;
        }
    }

    // The entries of a folder that exists, or none: nothing when it is
    // missing, a "denied" record when it cannot be read.
    std::optional<std::vector<FolderEntry>> listIfPresent(const QString& folder)
    {
        try {
            if (!statusIfExists(m_files, folder)) {
                return std::nullopt;
            }
            return m_files.list(folder);
        } catch (const PathNotFoundError&) {
            return std::nullopt;
        } catch (const FileSystemError&) {
            m_records.push_back(deniedRecord(m_category));
            return std::nullopt;
        }
    }

    static std::int64_t milliseconds(MicroTime time)
    {
        const std::int64_t us = time.microsecondsSinceEpoch();
        return us >= 0 ? us / 1000 : -((-us + 999) / 1000);
    }

    // A file or folder as an item; links and other kinds give nothing.
    void addItem(const QString& path, const FileStatus& status)
    {
        if (status.kind == FileKind::file) {
            m_records.push_back(itemRecord(m_category, path, static_cast<std::int64_t>(status.sizeBytes), false, milliseconds(status.modified)));
        } else if (status.kind == FileKind::folder) {
            m_records.push_back(itemRecord(m_category, path, folderBytes(path), true, milliseconds(status.modified)));
        }
    }

    std::int64_t folderBytes(const QString& path)
    {
        std::optional<std::uint64_t> size;
        try {
            size = folderSize(m_files, path, &m_cancel);
        } catch (const FileSystemError&) {
            return 0;
        }
        if (!size) {
            throw ScanCancelled();
        }
        return static_cast<std::int64_t>(*size);
    }

    void topLevelEntries(const QString& folder)
    {
        const std::optional<std::vector<FolderEntry>> entries = listIfPresent(folder);
        for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>())) {
            checkCancel();
            const QString path = joinWindowsPath(folder, entry.name);
            if (isOwnAppPath(path)) {
                continue;
            }
            try {
                addItem(path, m_files.status(path));
            } catch (const FileSystemError&) {
                // This entry only.
            }
        }
    }

    template <typename NameTest> void topLevelFiles(const QString& folder, NameTest&& nameTest)
    {
        const std::optional<std::vector<FolderEntry>> entries = listIfPresent(folder);
        for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>())) {
            checkCancel();
            const QString path = joinWindowsPath(folder, entry.name);
            if (entry.kind != FileKind::file || !nameTest(entry.name) || isOwnAppPath(path)) {
                continue;
            }
            try {
                const FileStatus status = m_files.status(path);
                if (status.kind == FileKind::file) {
                    addItem(path, status);
                }
            } catch (const FileSystemError&) {
                // This entry only.
            }
        }
    }

    void singleFile(const QString& path)
    {
        try {
            const std::optional<FileStatus> status = statusIfExists(m_files, path);
            if (status && status->kind == FileKind::file) {
                addItem(path, *status);
            }
        } catch (const std::exception&) {
            // Nothing to list.
        }
    }

    void oldDownloads()
    {
        const std::optional<QString> profile = m_context.environment->variable(QStringLiteral("USERPROFILE"));
        if (!profile) {
            return;
        }
        const QString folder = joinWindowsPath(*profile, QStringLiteral("Downloads"));
        const MicroTime cutoff = m_context.clock() - kOldDownloadAge;
        const std::optional<std::vector<FolderEntry>> entries = listIfPresent(folder);
        for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>())) {
            checkCancel();
            if (entry.name.toLower() == QStringLiteral("desktop.ini")) {
                continue;
            }
            const QString path = joinWindowsPath(folder, entry.name);
            try {
                const FileStatus status = m_files.status(path);
                if (status.modified <= cutoff) {
                    addItem(path, status);
                }
            } catch (const FileSystemError&) {
                // This entry only.
            }
        }
    }

    CleanCategoryId m_category;
    const JunkScanContext& m_context;
    FileLayer& m_files;
    const std::atomic<bool>& m_cancel;
    std::vector<Json>& m_records;
};

} // namespace

std::vector<Json> scanJunkCategories(const QStringList& categoryNames, const JunkScanContext& context,
    const std::atomic<bool>& cancel, const std::function<void(const QString& category, int records)>& progress)
{
    std::vector<Json> records;
    for (const QString& name : categoryNames) {
        const std::optional<CleanCategoryId> category = parseCleanCategoryId(name.toStdString());
        if (!category) {
            throw std::invalid_argument("unknown cleanup category: " + name.toStdString());
        }
        const std::size_t before = records.size();
        CategoryWalk(*category, context, cancel, records).run();
        progress(name, static_cast<int>(records.size() - before));
    }
    return records;
}

} // namespace brenvik
