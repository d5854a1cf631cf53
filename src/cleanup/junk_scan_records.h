#pragma once

#include "base/json.h"
#include "cleanup/clean_category.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace brenvik {

// One entry the scan found.
struct CleanItem {
    CleanCategoryId category = CleanCategoryId::userTemp;
    QString path;
    // A folder's size is the sum of the lengths of the files below it.
    std::int64_t sizeBytes = 0;
    bool isDir = false;
    std::optional<QDateTime> modified;

    bool operator==(const CleanItem&) const = default;
};

enum class CategoryUnavailableReason : std::uint8_t { needsAdmin, accessDenied, notPresent, appRunning };

inline constexpr std::array<std::string_view, 4> kCategoryUnavailableReasonNames { "needsAdmin", "accessDenied", "notPresent",
    "appRunning" };

QString toString(CategoryUnavailableReason reason);

struct CategoryScanResult {
    CleanCategoryId category = CleanCategoryId::userTemp;
    std::vector<CleanItem> items;
    // None: the category can be cleaned.
    std::optional<CategoryUnavailableReason> unavailableReason;
    // The running browsers' names for appRunning; empty otherwise.
    QString detail;

    int itemCount() const { return static_cast<int>(items.size()); }
    std::int64_t totalBytes() const;

    bool operator==(const CategoryScanResult&) const = default;
};

struct JunkScanResult {
    // One per scanned category, in the order they were given.
    std::vector<CategoryScanResult> categories;
    // None for the empty result.
    std::optional<QDateTime> scannedAt;
    // The roots the walk used per category, whether they exist or not.
    std::map<CleanCategoryId, QStringList> roots;

    bool operator==(const JunkScanResult&) const = default;
};

// The records the scan's worker sends, maps with their keys in this order.
// "root": "kind", "category", "path", "exists".
Json rootRecord(CleanCategoryId category, const QString& path, bool exists);
// "item": "kind", "category", "path", "size", "isDir", "mtime" (milliseconds since the epoch).
Json itemRecord(CleanCategoryId category, const QString& path, std::int64_t size, bool isDir, std::int64_t mtimeMs);
// "denied": "kind", "category".
Json deniedRecord(CleanCategoryId category);

} // namespace brenvik
