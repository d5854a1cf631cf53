#pragma once

#include "base/json.h"
#include "cleanup/junk_scan_records.h"

#include <QSet>

#include <vector>

namespace brenvik {

class AppLocalizations;

// The scan's result from its worker's records: the items of each given
// category (in the given order) that pass the path rules under that
// category's roots, each category's roots, and its reason: none with items;
// accessDenied when a root could not be listed; none when a root existed;
// notPresent otherwise. `scannedAt` is now.
JunkScanResult buildJunkScanResult(const std::vector<CleanCategoryId>& categories, const std::vector<Json>& records);

// The result with what keeps a category from being cleaned now: needsAdmin
// for a category that requires administrator rights when not elevated,
// else appRunning for the browser cache while a browser runs, with the
// browsers' names sorted and joined by the catalogue (the process-wide
// current one when none is given): "Chrome, Edge", "Chrome وEdge". Items stay.
JunkScanResult applyAvailability(JunkScanResult result, bool elevated, const QSet<QString>& runningBrowsers,
    const AppLocalizations* catalogue = nullptr);

} // namespace brenvik
