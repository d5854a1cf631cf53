#pragma once

#include "base/json.h"
#include "base/micro_time.h"
#include "cleanup/clean_category.h"
#include "system/file_layer.h"

#include <QString>

#include <cstdint>

// The lines of a run's append-only audit log ("audit.jsonl"): UTF-8 without
// byte-order mark, one compact JSON object per line, each ended by "\n",
// keys in the order below; "at" is the ISO form of the moment (microseconds
// only when not zero).
namespace brenvik {

// An item the path rules refused: "at", "category", "path", "action" "skipped", "reason" "path_not_allowed".
Json auditRefusedLine(MicroTime at, CleanCategoryId category, const QString& path);
// An item moved aside or deleted: "at", "category", "path", "size", "action" "quarantined" or "deleted".
Json auditDoneLine(MicroTime at, CleanCategoryId category, const QString& path, std::int64_t size, bool quarantined);
// An item that failed: "at", "category", "path", "action" "skipped", "reason" (a skip reason such as
// "locked", "permission", "vanished", "other"), "error" (the error's text).
Json auditFailedLine(MicroTime at, CleanCategoryId category, const QString& path, const QString& reason, const QString& error);

// Appends one line to the run folder's audit log, creating it.
void appendAuditLine(FileLayer& files, const QString& runFolder, const Json& line);

} // namespace brenvik
