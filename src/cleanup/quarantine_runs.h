#pragma once

#include "cleanup/quarantine_records.h"
#include "system/file_layer.h"

#include <optional>
#include <vector>

// Reading run folders back, on the calling thread. None of these throws.
namespace brenvik {

// The entries of "manifest.json": none when it is missing, unreadable, not
// JSON, not an object or without an "entries" array; else every entry that
// QuarantineEntry::fromJson reads, in order.
std::optional<std::vector<QuarantineEntry>> readRunManifest(FileLayer& files, const QString& runFolder);

// The entries rebuilt from the "quarantined" lines of "audit.jsonl", each
// matched to the first name in the folder that ends with its mangled path:
// none when the log is missing or unreadable, or when any line is not JSON.
std::optional<std::vector<QuarantineEntry>> rebuildEntriesFromAudit(FileLayer& files, const QString& runFolder);

// The run of a folder: the manifest's entries, else the audit log's, plus
// every item the journal names that the manifest does not and whose stored
// item is in the folder. None when that leaves no entry (an empty manifest
// does not fall back to the audit log). `now` dates a folder whose time cannot be read.
std::optional<QuarantineRun> readQuarantineRun(FileLayer& files, const QString& runFolder, MicroTime now);

} // namespace brenvik
