#pragma once

#include "base/json.h"
#include "base/micro_time.h"
#include "cleanup/quarantine_records.h"
#include "system/file_layer.h"
#include "system/windows_environment.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// How long a run folder is kept after its last change.
inline constexpr std::chrono::microseconds kQuarantineKeep = std::chrono::hours(7 * 24);

struct QuarantineContext {
    std::shared_ptr<FileLayer> files = systemFileLayer();
    std::shared_ptr<const WindowsEnvironment> environment = systemWindowsEnvironment();
    MicroClock clock = &MicroTime::now;
};

// The quarantine of the cleaner: below one root ("Quarantine" in "Brenvik" in
// ProgramData, else in LOCALAPPDATA, else in the system temporary folder) one
// run folder per cleanup run, holding the moved items under their stored
// names, the append-only "audit.jsonl", the "manifest.json" of what can be
// restored and the "journal.jsonl" of moves begun. A run is listed while it
// has an entry: from its manifest, else from its audit log, plus any item the
// journal names that is in the folder, so that after a crash at any point
// every file of every item is at its source or in a listed entry.
//
// A quarantining run (the cleanup run) calls: quarantineRootDirectory,
// creates the folder quarantineRunFolderName below it, then per item
// quarantineStoredName, quarantineItem and one audit line
// (appendAuditLine), and at the end writeRunManifest with the entries moved.
// A permanent-deletion run calls removeAuditOnlyRunFolder instead.
//
// The asynchronous operations do their file work on the thread pool; every
// deletion goes through the link-safe tree removal.
class QuarantineStore {
public:
    explicit QuarantineStore(QuarantineContext context = {});

    // Synchronous: the root, with missing folders created. Throws only when
    // the last fallback cannot be created.
    QString quarantineRootDirectory() const;
    // Synchronous: the name of a new run folder for now.
    QString quarantineRunFolderName() const;
    static QString quarantineStoredName(const QString& path, int position);

    // See move_path.h.
    QCoro::Task<void> movePath(QString source, QString destination, bool isFolder) const;
    // Moves one item into the run folder under its stored name, noting it in
    // the journal (on the disk) before the move starts and at each step of a
    // move across volumes. Throws the move's error.
    QCoro::Task<void> quarantineItem(QString runFolder, QuarantineEntry entry) const;
    // Throws when the line cannot be written.
    QCoro::Task<void> appendAuditLine(QString runFolder, Json line) const;
    // {"version": 1, "createdAt": now, "entries": [...]}, compact, written
    // whole or not at all. Never throws.
    QCoro::Task<void> writeRunManifest(QString runFolder, std::vector<QuarantineEntry> entries) const;
    // Deletes the run folder when "audit.jsonl" is all it holds. Never throws.
    QCoro::Task<void> removeAuditOnlyRunFolder(QString runFolder) const;
    // The runs below the root (the default one when none is given), newest
    // first. Never throws: an unreadable root gives the runs gathered so far.
    QCoro::Task<std::vector<QuarantineRun>> listQuarantineRuns(std::optional<QString> root = std::nullopt) const;
    // Moves the entries back where they came from, each only when its stored
    // name is a plain name, its original path passes the path rules under
    // the cleanup roots of this moment and leads through no link below its
    // root (else rejected), and nothing is there yet (else skippedExisting);
    // the parent folder is created when only it is missing. A restore that
    // moved anything rewrites the manifest with the entries still stored.
    QCoro::Task<RestoreReport> restoreQuarantineEntries(QuarantineRun run, std::vector<QuarantineEntry> entries) const;
    // Deletes the run folder; false on any error.
    QCoro::Task<bool> deleteQuarantineRun(QuarantineRun run) const;
    // Deletes every listed run; the number deleted.
    QCoro::Task<int> emptyQuarantine() const;
    // Deletes every folder below the root last changed more than seven days
    // ago (to the microsecond; listed run or not); the number deleted.
    QCoro::Task<int> purgeExpiredQuarantineRuns() const;

private:
    QuarantineContext m_context;
};

} // namespace brenvik
