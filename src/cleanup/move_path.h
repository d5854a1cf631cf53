#pragma once

#include "system/file_layer.h"

#include <QString>

#include <functional>

namespace brenvik {

// Told as a move across volumes goes on, so that its steps can be noted.
struct MoveSteps {
    // The rename failed: the copy is about to start.
    std::function<void()> copying;
    // The copy is complete: the source is about to be deleted.
    std::function<void()> copied;
};

// Moves a file or a whole folder to `destination`, which must not exist yet.
// A rename first; when it fails with a file-system error (another volume, for
// one), a copy (links inside a folder are left out, never followed), then
// the source's deletion, through the link-safe tree removal. A failed copy is
// removed. When the deletion fails, the files already deleted from a folder
// are copied back and the copy removed; if that copy-back fails too, the copy
// stays at the destination. Either way the error of the failing step is
// thrown: the item is whole at the source or at the destination.
//
// A destination that exists already fails at once (80 or 183) and is never
// touched: only what this move made is ever removed.
void movePath(FileLayer& files, const QString& source, const QString& destination, bool isFolder, const MoveSteps& steps = {});

} // namespace brenvik
