#include "cleanup/clean_category.h"

#include "system/enum_names.h"

#include <algorithm>

namespace brenvik {

QString toString(CleanCategoryId id)
{
    return enumValueName(kCleanCategoryNames, id);
}

std::optional<CleanCategoryId> parseCleanCategoryId(std::string_view name)
{
    return parseEnumValueName<CleanCategoryId>(kCleanCategoryNames, name);
}

const std::vector<CleanCategoryInfo>& cleanCategoryTable()
{
    using Id = CleanCategoryId;
    using Icon = CleanCategoryIcon;
    static const std::vector<CleanCategoryInfo> table {
        { Id::userTemp, CleanRisk::safe, Icon::temporaryFiles, false, true, true },
        { Id::windowsTemp, CleanRisk::safe, Icon::temporaryFiles, true, true, true },
        { Id::browserCache, CleanRisk::safe, Icon::browser, false, true, true },
        { Id::thumbnailCache, CleanRisk::safe, Icon::thumbnails, false, true, true },
        { Id::crashDumps, CleanRisk::safe, Icon::crashDump, false, true, true },
        { Id::errorLogs, CleanRisk::safe, Icon::logs, true, true, true },
        { Id::deliveryOptimization, CleanRisk::safe, Icon::deliveryOptimization, true, true, true },
        { Id::updateCache, CleanRisk::caution, Icon::updates, true, false, true },
        { Id::prefetch, CleanRisk::caution, Icon::prefetch, true, false, true },
        { Id::oldDownloads, CleanRisk::dangerous, Icon::downloads, false, false, false },
    };
    return table;
}

const CleanCategoryInfo& cleanCategoryInfo(CleanCategoryId id)
{
    const std::vector<CleanCategoryInfo>& table = cleanCategoryTable();
    return *std::find_if(table.begin(), table.end(), [id](const CleanCategoryInfo& row) { return row.id == id; });
}

std::vector<CleanCategoryId> cleanCategoriesInDisplayOrder()
{
    std::vector<CleanCategoryId> ids;
    for (const CleanCategoryInfo& row : cleanCategoryTable()) {
        ids.push_back(row.id);
    }
    return ids;
}

} // namespace brenvik
