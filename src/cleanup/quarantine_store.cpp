#include "cleanup/quarantine_store.h"

#include "cleanup/cleanup_roots.h"
#include "cleanup/move_path.h"
#include "cleanup/path_rules.h"
#include "cleanup/quarantine_audit.h"
#include "cleanup/quarantine_journal.h"
#include "cleanup/quarantine_names.h"
#include "cleanup/quarantine_runs.h"
#include "system/file_tree.h"
#include "system/probe_errors.h"
#include "system/thread_pool_task.h"
#include "system/windows_path.h"

#include <algorithm>

namespace brenvik {

namespace {

const QStringList kRootBelowBase { QStringLiteral("Brenvik"), QStringLiteral("Quarantine") };

QString rootDirectory(const QuarantineContext& context)
{
    if (const std::optional<QString> programData = context.environment->variable(QStringLiteral("ProgramData"))) {
        const QString root = joinWindowsPath(*programData, kRootBelowBase);
        try {
            createFolders(*context.files, root);
            return root;
        } catch (const std::exception&) {
            // Not allowed there: the user's own folder.
        }
    }
    const QString base = context.environment->variable(QStringLiteral("LOCALAPPDATA")).value_or(context.environment->temporaryFolder());
    const QString root = joinWindowsPath(base, kRootBelowBase);
    createFolders(*context.files, root);
    return root;
}

void writeManifest(FileLayer& files, const QString& runFolder, const std::vector<QuarantineEntry>& entries, MicroTime createdAt)
{
    Json manifest = Json::object();
    manifest["version"] = 1;
    manifest["createdAt"] = toStdString(createdAt.toIsoLocalText());
    Json list = Json::array();
    for (const QuarantineEntry& entry : entries) {
        list.push_back(entry.toJson());
    }
    manifest["entries"] = std::move(list);
    try {
        writeFileAtomically(files, joinWindowsPath(runFolder, QLatin1String(kManifestFileName)), QByteArray::fromStdString(manifest.dump()));
    } catch (const std::exception&) {
        // The run stays listed from its audit log and journal.
    }
}

std::vector<QuarantineRun> listRuns(const QuarantineContext& context, const QString& root)
{
    FileLayer& files = *context.files;
    std::vector<QuarantineRun> runs;
    try {
        if (!statusIfExists(files, root)) {
            return runs;
        }
        for (const FolderEntry& entry : files.list(root)) {
            if (entry.kind != FileKind::folder) {
                continue;
            }
            if (std::optional<QuarantineRun> run = readQuarantineRun(files, joinWindowsPath(root, entry.name), context.clock())) {
                runs.push_back(std::move(*run));
            }
        }
    } catch (const std::exception&) {
        // The runs gathered so far.
    }
    std::stable_sort(runs.begin(), runs.end(), [](const QuarantineRun& a, const QuarantineRun& b) { return a.createdAt > b.createdAt; });
    return runs;
}

// Whether `path` is reached through a link below the outermost of `roots` that holds it.
bool passesThroughALink(FileLayer& files, const QString& path, const QStringList& roots)
{
    std::optional<QStringList> below;
    QString root;
    for (const QString& candidate : roots) {
        std::optional<QStringList> names = windowsPathBelow(path, candidate);
        if (names && (!below || names->size() > below->size())) {
            below = std::move(names);
            root = candidate;
        }
    }
    if (!below) {
        return false;
    }
    QString step = normalizeWindowsPath(root);
    for (qsizetype i = 0; i + 1 < below->size(); ++i) {
        step = joinWindowsPath(step, below->at(i));
        const std::optional<FileStatus> status = statusIfExists(files, step);
        if (!status) {
            return false;
        }
        if (status->kind == FileKind::link) {
            return true;
        }
    }
    return false;
}

enum class RestoreOutcome { restored, skippedExisting, rejected };

RestoreOutcome restoreEntry(FileLayer& files, const QString& runFolder, const QuarantineEntry& entry, const QStringList& roots)
{
    if (!isPlainStoredName(entry.storedName) || !isPathAllowed(entry.originalPath, roots)
        || passesThroughALink(files, entry.originalPath, roots)) {
        return RestoreOutcome::rejected;
    }
    if (statusIfExists(files, entry.originalPath)) {
        return RestoreOutcome::skippedExisting;
    }
    if (const std::optional<QString> parent = windowsParentPath(entry.originalPath); parent && !statusIfExists(files, *parent)) {
        files.createFolder(*parent);
    }
    const QString stored = joinWindowsPath(runFolder, entry.storedName);
    const FileKind kind = files.status(stored).kind;
    if (kind != FileKind::file && kind != FileKind::folder) {
        throwFileError(win32::fileError::cantAccessFile, QStringLiteral("Cannot restore"), stored);
    }
    movePath(files, stored, entry.originalPath, kind == FileKind::folder);
    return RestoreOutcome::restored;
}

RestoreReport restoreEntries(const QuarantineContext& context, const QuarantineRun& run, const std::vector<QuarantineEntry>& entries)
{
    FileLayer& files = *context.files;
    const QStringList roots = allCleanupRoots(*context.environment, files);
    RestoreReport report;
    for (const QuarantineEntry& entry : entries) {
        try {
            switch (restoreEntry(files, run.path, entry, roots)) {
            case RestoreOutcome::restored:
                ++report.restored;
                break;
            case RestoreOutcome::skippedExisting:
                ++report.skippedExisting;
                break;
            case RestoreOutcome::rejected:
                ++report.rejected;
                break;
            }
        } catch (const std::exception&) {
            ++report.failed;
        }
    }
    if (report.restored > 0) {
        std::vector<QuarantineEntry> kept;
        for (const QuarantineEntry& entry : run.entries) {
            try {
                if (isPlainStoredName(entry.storedName) && statusIfExists(files, joinWindowsPath(run.path, entry.storedName))) {
                    kept.push_back(entry);
                }
            } catch (const std::exception&) {
                kept.push_back(entry);
            }
        }
        writeManifest(files, run.path, kept, run.createdAt);
    }
    return report;
}

bool deleteRun(FileLayer& files, const QString& runFolder)
{
    try {
        removeTree(files, runFolder);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int purge(const QuarantineContext& context)
{
    FileLayer& files = *context.files;
    const QString root = rootDirectory(context);
    const MicroTime cutoff = context.clock() - kQuarantineKeep;
    int purged = 0;
    std::vector<FolderEntry> entries;
    try {
        if (!statusIfExists(files, root)) {
            return 0;
        }
        entries = files.list(root);
    } catch (const std::exception&) {
        return 0;
    }
    for (const FolderEntry& entry : entries) {
        if (entry.kind != FileKind::folder) {
            continue;
        }
        const QString folder = joinWindowsPath(root, entry.name);
        try {
            if (files.status(folder).modified < cutoff && deleteRun(files, folder)) {
                ++purged;
            }
        } catch (const std::exception&) {
            // Passed over.
        }
    }
    return purged;
}

} // namespace

QuarantineStore::QuarantineStore(QuarantineContext context)
    : m_context(std::move(context))
{
}

QString QuarantineStore::quarantineRootDirectory() const
{
    return rootDirectory(m_context);
}

QString QuarantineStore::quarantineRunFolderName() const
{
    return brenvik::quarantineRunFolderName(m_context.clock());
}

QString QuarantineStore::quarantineStoredName(const QString& path, int position)
{
    return brenvik::quarantineStoredName(path, position);
}

QCoro::Task<void> QuarantineStore::movePath(QString source, QString destination, bool isFolder) const
{
    auto job = [files = m_context.files, source, destination, isFolder] {
        brenvik::movePath(*files, source, destination, isFolder);
    };
    co_await onThreadPool(std::move(job));
}

QCoro::Task<void> QuarantineStore::quarantineItem(QString runFolder, QuarantineEntry entry) const
{
    auto job = [files = m_context.files, runFolder, entry] {
        const auto note = [&](JournalStep step) { appendJournalLine(*files, runFolder, entry, step); };
        note(JournalStep::moving);
        brenvik::movePath(*files, entry.originalPath, joinWindowsPath(runFolder, entry.storedName), entry.isDirectory,
            MoveSteps { [&] { note(JournalStep::copying); }, [&] { note(JournalStep::copied); } });
    };
    co_await onThreadPool(std::move(job));
}

QCoro::Task<void> QuarantineStore::appendAuditLine(QString runFolder, Json line) const
{
    auto job = [files = m_context.files, runFolder, line] { brenvik::appendAuditLine(*files, runFolder, line); };
    co_await onThreadPool(std::move(job));
}

QCoro::Task<void> QuarantineStore::writeRunManifest(QString runFolder, std::vector<QuarantineEntry> entries) const
{
    const MicroTime now = m_context.clock();
    auto job = [files = m_context.files, runFolder, entries, now] { writeManifest(*files, runFolder, entries, now); };
    co_await onThreadPool(std::move(job));
}

QCoro::Task<void> QuarantineStore::removeAuditOnlyRunFolder(QString runFolder) const
{
    auto job = [files = m_context.files, runFolder] {
        try {
            const std::vector<FolderEntry> entries = files->list(runFolder);
            if (entries.size() == 1 && entries.front().name == QLatin1String(kAuditFileName)) {
                removeTree(*files, runFolder);
            }
        } catch (const std::exception&) {
            // Left as it is.
        }
    };
    co_await onThreadPool(std::move(job));
}

QCoro::Task<std::vector<QuarantineRun>> QuarantineStore::listQuarantineRuns(std::optional<QString> root) const
{
    auto job = [context = m_context, root] {
        std::optional<QString> folder = root;
        if (!folder) {
            try {
                folder = rootDirectory(context);
            } catch (const std::exception&) {
                return std::vector<QuarantineRun>();
            }
        }
        return listRuns(context, *folder);
    };
    co_return co_await onThreadPool(std::move(job));
}

QCoro::Task<RestoreReport> QuarantineStore::restoreQuarantineEntries(QuarantineRun run, std::vector<QuarantineEntry> entries) const
{
    auto job = [context = m_context, run, entries] { return restoreEntries(context, run, entries); };
    co_return co_await onThreadPool(std::move(job));
}

QCoro::Task<bool> QuarantineStore::deleteQuarantineRun(QuarantineRun run) const
{
    auto job = [files = m_context.files, run] { return deleteRun(*files, run.path); };
    co_return co_await onThreadPool(std::move(job));
}

QCoro::Task<int> QuarantineStore::emptyQuarantine() const
{
    const std::vector<QuarantineRun> runs = co_await listQuarantineRuns();
    auto job = [files = m_context.files, runs] {
        int deleted = 0;
        for (const QuarantineRun& run : runs) {
            deleted += deleteRun(*files, run.path) ? 1 : 0;
        }
        return deleted;
    };
    co_return co_await onThreadPool(std::move(job));
}

QCoro::Task<int> QuarantineStore::purgeExpiredQuarantineRuns() const
{
    auto job = [context = m_context] {
        try {
            return purge(context);
        } catch (const std::exception&) {
            return 0;
        }
    };
    co_return co_await onThreadPool(std::move(job));
}

} // namespace brenvik
