#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// How far a restore script has come: `done` of `total` items.
struct RestoreProgress {
    int done = 0;
    int total = 0;

    bool operator==(const RestoreProgress&) const = default;
};

// "3 / 10" (blanks around the numbers and the slash, a line break at the end
// allowed) as 3 of 10; none for anything else, for a total of 0 or for more
// done than there are.
std::optional<RestoreProgress> parseRestoreProgress(const QString& text);

// Runs a restore script, handing it the path of a progress file in a fresh
// folder of the temporary folder (the script creates the file), and reads that
// file every 400 ms while it runs: each new text that parses goes to
// `onProgress`. Once the run ended nothing more is reported, and the folder
// is removed whether it succeeded or failed; its failure passes on.
QCoro::Task<Json> withProgressFile(
    std::function<QCoro::Task<Json>(QString progressFile)> run, std::function<void(RestoreProgress)> onProgress);

} // namespace brenvik
