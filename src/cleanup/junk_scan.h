#pragma once

#include "cleanup/background_scan.h"
#include "cleanup/junk_scan_records.h"
#include "cleanup/junk_scan_walk.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <stdexcept>
#include <vector>

namespace brenvik {

// The walk ended with an error; the text is the worker's.
class JunkScanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts the junk scan of `categories` (in order) on `scan`'s worker and
// awaits its result (availability not yet applied). `progress` is called on
// this thread with each category and its record count. Cancelling the scan
// completes the result at once with the empty result (`scan.stopped()` then
// tells it apart). Throws JunkScanError with the worker's text when the walk
// fails.
QCoro::Task<JunkScanResult> startJunkScan(BackgroundScan& scan, std::vector<CleanCategoryId> categories,
    std::function<void(CleanCategoryId category, int records)> progress, JunkScanContext context = JunkScanContext());

} // namespace brenvik
