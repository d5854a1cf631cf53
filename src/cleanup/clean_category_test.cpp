#include "cleanup/clean_category.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(CleanCategoryTable, HoldsTheTenCategoriesInDisplayOrder)
{
    using Id = CleanCategoryId;
    struct Row {
        Id id;
        CleanRisk risk;
        bool requiresAdmin;
        bool selectedByDefault;
        bool cleanable;
    };
    const Row expected[] = {
        { Id::userTemp, CleanRisk::safe, false, true, true },
        { Id::windowsTemp, CleanRisk::safe, true, true, true },
        { Id::browserCache, CleanRisk::safe, false, true, true },
        { Id::thumbnailCache, CleanRisk::safe, false, true, true },
        { Id::crashDumps, CleanRisk::safe, false, true, true },
        { Id::errorLogs, CleanRisk::safe, true, true, true },
        { Id::deliveryOptimization, CleanRisk::safe, true, true, true },
        { Id::updateCache, CleanRisk::caution, true, false, true },
        { Id::prefetch, CleanRisk::caution, true, false, true },
        { Id::oldDownloads, CleanRisk::dangerous, false, false, false },
    };
    const std::vector<CleanCategoryInfo>& table = cleanCategoryTable();
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].id, expected[i].id) << i;
        EXPECT_EQ(table[i].risk, expected[i].risk) << i;
        EXPECT_EQ(table[i].requiresAdmin, expected[i].requiresAdmin) << i;
        EXPECT_EQ(table[i].selectedByDefault, expected[i].selectedByDefault) << i;
        EXPECT_EQ(table[i].cleanable, expected[i].cleanable) << i;
        EXPECT_EQ(cleanCategoryInfo(table[i].id), table[i]);
    }
    EXPECT_EQ(cleanCategoryInfo(Id::userTemp).icon, cleanCategoryInfo(Id::windowsTemp).icon);
}

TEST(CleanCategoryNames, FollowTheIndexOrderBothWays)
{
    EXPECT_EQ(static_cast<int>(CleanCategoryId::userTemp), 0);
    EXPECT_EQ(static_cast<int>(CleanCategoryId::oldDownloads), 9);
    EXPECT_EQ(toString(CleanCategoryId::deliveryOptimization), QStringLiteral("deliveryOptimization"));
    EXPECT_EQ(toString(CleanCategoryId::updateCache), QStringLiteral("updateCache"));
    for (std::size_t i = 0; i < kCleanCategoryNames.size(); ++i) {
        EXPECT_EQ(parseCleanCategoryId(kCleanCategoryNames[i]), static_cast<CleanCategoryId>(i));
    }
    EXPECT_EQ(parseCleanCategoryId("UserTemp"), std::nullopt);
    EXPECT_EQ(parseCleanCategoryId(""), std::nullopt);
}

} // namespace
} // namespace brenvik
