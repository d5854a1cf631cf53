#pragma once

#include "base/micro_time.h"

#include <QString>

namespace brenvik {

// The files of a run folder besides the moved items.
inline constexpr const char* kManifestFileName = "manifest.json";
inline constexpr const char* kAuditFileName = "audit.jsonl";
// Each item is noted here before its move starts, so that a crash in the
// middle of a move never leaves the only complete copy unlisted.
inline constexpr const char* kJournalFileName = "journal.jsonl";

// The ISO form of `time` with every ":" and "." made "-": "2025-03-07T14-05-09-123456".
QString quarantineRunFolderName(MicroTime time);

// The path with ":" removed and "\" and "/" made "_", cut to its last 140
// characters (never in the middle of a character: a lone low surrogate at
// the cut is dropped too).
QString mangledQuarantinePath(const QString& path);

// The item's position (at least six digits), "_" and its mangled path:
// 3 and C:\Users\a\AppData\Local\Temp\x.tmp give 000003_C_Users_a_AppData_Local_Temp_x.tmp.
QString quarantineStoredName(const QString& path, int position);

// Whether a stored name read back from a run folder may be used: one plain
// name, so that the run folder joined with it stays inside the run folder.
// No "\", "/" or ":", no control character, not "." or "..", not ending in "."
// or a blank (Windows drops those), and not one of the run folder's own files.
bool isPlainStoredName(const QString& name);

} // namespace brenvik
