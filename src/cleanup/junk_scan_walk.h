#pragma once

#include "base/json.h"
#include "base/micro_time.h"
#include "system/file_layer.h"
#include "system/windows_environment.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace brenvik {

// What the junk scan's walk works with; it owns what it needs, as it runs on
// its own worker thread.
struct JunkScanContext {
    std::shared_ptr<FileLayer> files = systemFileLayer();
    std::shared_ptr<const WindowsEnvironment> environment = systemWindowsEnvironment();
    // The current time, for the 90 days of old downloads.
    MicroClock clock = &MicroTime::now;
};

// The walk inside the worker: for each category (by value name, in the given
// order) one "root" record per root, then the entries it would clean as
// "item" records (top-level entries of its roots, read without following
// links: a link is neither a file nor a folder and is left out; folders with
// the sum of the files below them), or one "denied" record when a root cannot
// be listed; then `progress` with the category's name and the number of
// records it added. Throws ScanCancelled once `cancel` is set (checked at
// every entry); any error other than a file-system error on a root or an entry
// ends the walk.
std::vector<Json> scanJunkCategories(const QStringList& categoryNames, const JunkScanContext& context,
    const std::atomic<bool>& cancel, const std::function<void(const QString& category, int records)>& progress);

} // namespace brenvik
