#pragma once

#include "cleanup/quarantine_records.h"
#include "system/file_layer.h"

#include <cstdint>
#include <vector>

// The run folder's journal ("journal.jsonl"): each item is noted, on the
// disk, before its move starts and at each step of a move across volumes, so
// that a crash at any point leaves every file at its source or in an item the
// run's listing shows. Lines are manifest entries with a "step"; the
// manifest and audit readers pass over the file.
namespace brenvik {

enum class JournalStep : std::uint8_t {
    // Before the move: a rename either happened whole or not at all.
    moving,
    // Across volumes, before the copy: the stored item may be incomplete.
    copying,
    // The copy is complete; the source is being deleted.
    copied,
};

// Appends the entry and its step, flushed to the disk before it returns.
void appendJournalLine(FileLayer& files, const QString& runFolder, const QuarantineEntry& entry, JournalStep step);

// The entries whose last step leaves a complete item in the run folder if
// one is there (moving or copied; not copying), in the order first noted.
// Lines that cannot be read, such as one cut short by a crash, are passed over.
std::vector<QuarantineEntry> journalEntries(FileLayer& files, const QString& runFolder);

} // namespace brenvik
