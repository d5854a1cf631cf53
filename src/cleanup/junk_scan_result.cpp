#include "cleanup/junk_scan_result.h"

#include "base/app_localizations.h"
#include "cleanup/path_rules.h"
#include "cleanup/running_browsers.h"

#include <algorithm>

namespace brenvik {

namespace {

struct Gathered {
    std::vector<CleanItem> items;
    QStringList roots;
    bool denied = false;
    bool rootExisted = false;
};

QString textOf(const Json& record, std::string_view key)
{
    const Json& value = jsonField(record, key);
    return value.is_string() ? toQString(value.get<std::string>()) : QString();
}

CleanItem itemOf(CleanCategoryId category, const Json& record)
{
    CleanItem item;
    item.category = category;
    item.path = textOf(record, "path");
    const Json& size = jsonField(record, "size");
    item.sizeBytes = size.is_number_integer() ? size.get<std::int64_t>() : 0;
    item.isDir = jsonField(record, "isDir") == Json(true);
    const Json& mtime = jsonField(record, "mtime");
    if (mtime.is_number_integer()) {
        item.modified = QDateTime::fromMSecsSinceEpoch(mtime.get<std::int64_t>(), Qt::LocalTime);
    }
    return item;
}

} // namespace

JunkScanResult buildJunkScanResult(const std::vector<CleanCategoryId>& categories, const std::vector<Json>& records)
{
    std::map<CleanCategoryId, Gathered> gathered;
    for (const CleanCategoryId category : categories) {
        gathered[category];
    }
    for (const Json& record : records) {
        const std::optional<CleanCategoryId> category = parseCleanCategoryId(textOf(record, "category").toStdString());
        if (!category || gathered.count(*category) == 0) {
            continue;
        }
        Gathered& into = gathered[*category];
        const QString kind = textOf(record, "kind");
        if (kind == QStringLiteral("root")) {
            into.roots.append(textOf(record, "path"));
            into.rootExisted = into.rootExisted || jsonField(record, "exists") == Json(true);
        } else if (kind == QStringLiteral("denied")) {
            into.denied = true;
        } else if (kind == QStringLiteral("item")) {
            into.items.push_back(itemOf(*category, record));
        }
    }
    JunkScanResult result;
    for (const CleanCategoryId category : categories) {
        Gathered& from = gathered[category];
        CategoryScanResult scanned;
        scanned.category = category;
        std::copy_if(from.items.begin(), from.items.end(), std::back_inserter(scanned.items),
            [&](const CleanItem& item) { return isPathAllowed(item.path, from.roots); });
        if (scanned.items.empty()) {
            if (from.denied) {
                scanned.unavailableReason = CategoryUnavailableReason::accessDenied;
            } else if (!from.rootExisted) {
                scanned.unavailableReason = CategoryUnavailableReason::notPresent;
            }
        }
        result.categories.push_back(std::move(scanned));
        result.roots[category] = from.roots;
    }
    result.scannedAt = QDateTime::currentDateTime();
    return result;
}

JunkScanResult applyAvailability(
    JunkScanResult result, bool elevated, const QSet<QString>& runningBrowsers, const AppLocalizations* catalogue)
{
    const AppLocalizations& texts = catalogue != nullptr ? *catalogue : currentAppLocalizations();
    for (CategoryScanResult& category : result.categories) {
        if (cleanCategoryInfo(category.category).requiresAdmin && !elevated) {
            category.unavailableReason = CategoryUnavailableReason::needsAdmin;
            category.detail.clear();
        } else if (category.category == CleanCategoryId::browserCache && !runningBrowsers.isEmpty()) {
            QStringList names;
            for (const QString& key : runningBrowsers) {
                names.append(browserDisplayName(key));
            }
            std::sort(names.begin(), names.end());
            category.unavailableReason = CategoryUnavailableReason::appRunning;
            category.detail = names.join(texts.runningBrowsersJoiner());
        }
    }
    return result;
}

} // namespace brenvik
