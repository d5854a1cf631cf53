#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brenvik {

// The ten kinds of disposable files the cleaner works on, in index order.
enum class CleanCategoryId : std::uint8_t {
    userTemp,
    windowsTemp,
    updateCache,
    browserCache,
    thumbnailCache,
    prefetch,
    crashDumps,
    errorLogs,
    deliveryOptimization,
    oldDownloads,
};

// The value names, stored in worker records, audit lines and cleanup logs.
inline constexpr std::array<std::string_view, 10> kCleanCategoryNames { "userTemp", "windowsTemp", "updateCache", "browserCache",
    "thumbnailCache", "prefetch", "crashDumps", "errorLogs", "deliveryOptimization", "oldDownloads" };

QString toString(CleanCategoryId id);
std::optional<CleanCategoryId> parseCleanCategoryId(std::string_view name);

enum class CleanRisk : std::uint8_t { safe, caution, dangerous };

// What a category tile shows as its icon; the screens pick the glyph.
enum class CleanCategoryIcon : std::uint8_t {
    temporaryFiles,
    browser,
    thumbnails,
    crashDump,
    logs,
    deliveryOptimization,
    updates,
    prefetch,
    downloads,
};

struct CleanCategoryInfo {
    CleanCategoryId id = CleanCategoryId::userTemp;
    CleanRisk risk = CleanRisk::safe;
    CleanCategoryIcon icon = CleanCategoryIcon::temporaryFiles;
    // Can only be cleaned when the program runs as administrator.
    bool requiresAdmin = false;
    // Ticked in a fresh cleaner.
    bool selectedByDefault = false;
    // False: shown for reference only, never deleted or quarantined.
    bool cleanable = true;

    bool operator==(const CleanCategoryInfo&) const = default;
};

// The ten categories in display order (tiles, scan and cleanup run).
const std::vector<CleanCategoryInfo>& cleanCategoryTable();
// The row of a category.
const CleanCategoryInfo& cleanCategoryInfo(CleanCategoryId id);
// The categories in display order.
std::vector<CleanCategoryId> cleanCategoriesInDisplayOrder();

} // namespace brenvik
