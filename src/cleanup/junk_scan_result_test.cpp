#include "cleanup/junk_scan_result.h"

#include "base/app_localizations.h"
#include "cleanup/running_browsers.h"
#include "system/file_layer_test_support.h"
#include "system/system_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;
using testing::kUserTemp;

JunkScanResult scannedWithItems()
{
    const std::vector<Json> records {
        rootRecord(CleanCategoryId::windowsTemp, QStringLiteral("C:\\WINDOWS\\Temp"), true),
        itemRecord(CleanCategoryId::windowsTemp, QStringLiteral("C:\\WINDOWS\\Temp\\x.log"), 10, false, 0),
        rootRecord(CleanCategoryId::browserCache, QStringLiteral("C:\\Chrome\\Cache"), true),
        itemRecord(CleanCategoryId::browserCache, QStringLiteral("C:\\Chrome\\Cache\\data_1"), 20, false, 0),
        rootRecord(CleanCategoryId::userTemp, kUserTemp, true),
        // Outside its category's roots: dropped.
        itemRecord(CleanCategoryId::userTemp, QStringLiteral("C:\\Users\\Omar\\Documents\\cv.docx"), 30, false, 0),
    };
    return buildJunkScanResult({ CleanCategoryId::windowsTemp, CleanCategoryId::browserCache, CleanCategoryId::userTemp }, records);
}

TEST(JunkScanResult, OnlyItemsUnderTheirRootsAreKept)
{
    const JunkScanResult result = scannedWithItems();
    ASSERT_EQ(result.categories.size(), 3u);
    EXPECT_EQ(result.categories[0].itemCount(), 1);
    EXPECT_EQ(result.categories[1].totalBytes(), 20);
    EXPECT_TRUE(result.categories[2].items.empty());
    EXPECT_EQ(result.categories[2].unavailableReason, std::nullopt) << "its root existed";

    const std::vector<Json> denied { rootRecord(CleanCategoryId::userTemp, kUserTemp, true), deniedRecord(CleanCategoryId::userTemp),
        rootRecord(CleanCategoryId::prefetch, QStringLiteral("C:\\WINDOWS\\Prefetch"), true), deniedRecord(CleanCategoryId::prefetch),
        itemRecord(CleanCategoryId::prefetch, QStringLiteral("C:\\WINDOWS\\Prefetch\\A.PF"), 1, false, 0) };
    const JunkScanResult deniedResult = buildJunkScanResult({ CleanCategoryId::userTemp, CleanCategoryId::prefetch }, denied);
    EXPECT_EQ(deniedResult.categories[0].unavailableReason, CategoryUnavailableReason::accessDenied);
    EXPECT_EQ(deniedResult.categories[1].unavailableReason, std::nullopt) << "items found elsewhere outweigh a denied root";
}

TEST(Availability, AdminCategoriesAndRunningBrowsers)
{
    const AppLocalizations& english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const AppLocalizations& arabic = lookupAppLocalizations(QLocale(QStringLiteral("ar")));
    const JunkScanResult scanned = scannedWithItems();

    const JunkScanResult plain = applyAvailability(scanned, false, {}, &english);
    EXPECT_EQ(plain.categories[0].unavailableReason, CategoryUnavailableReason::needsAdmin);
    EXPECT_EQ(plain.categories[0].itemCount(), 1) << "the items stay";
    EXPECT_EQ(plain.categories[1].unavailableReason, std::nullopt);
    EXPECT_EQ(plain.scannedAt, scanned.scannedAt);
    EXPECT_EQ(plain.roots, scanned.roots);
    EXPECT_EQ(applyAvailability(scanned, true, {}, &english).categories[0].unavailableReason, std::nullopt);

    const QSet<QString> edgeAndChrome { QStringLiteral("msedge"), QStringLiteral("chrome") };
    const CategoryScanResult browsers = applyAvailability(scanned, true, edgeAndChrome, &english).categories[1];
    EXPECT_EQ(browsers.unavailableReason, CategoryUnavailableReason::appRunning);
    EXPECT_EQ(browsers.detail, QStringLiteral("Chrome, Edge"));
    EXPECT_EQ(browsers.itemCount(), 1);
    EXPECT_EQ(applyAvailability(scanned, true, edgeAndChrome, &arabic).categories[1].detail, QStringLiteral("Chrome وEdge"));
    EXPECT_EQ(applyAvailability(scanned, true, { QStringLiteral("firefox") }, &arabic).categories[1].detail, QStringLiteral("Firefox"));
    const QSet<QString> three { QStringLiteral("vivaldi"), QStringLiteral("brave"), QStringLiteral("opera") };
    EXPECT_EQ(applyAvailability(scanned, true, three, &english).categories[1].detail, QStringLiteral("Brave, Opera, Vivaldi"));
}

class RunningBrowsersTest : public testing::SimulatedHostTest {};

TEST_F(RunningBrowsersTest, AreAskedOfWin32ProcessWithOneFilter)
{
    writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_Process.json"), R"([
        {"Name": "System", "ProcessId": 4}, {"Name": "chrome.exe", "ProcessId": 10}, {"Name": "CHROME.EXE", "ProcessId": 11},
        {"Name": "MSEdge.exe", "ProcessId": 12}, {"Name": "operagx.exe", "ProcessId": 13}, {"Name": null, "ProcessId": 14}])");
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon);
    EXPECT_EQ(await(findRunningBrowsers(service)), (QSet<QString> { QStringLiteral("chrome"), QStringLiteral("msedge") }));
    const std::vector<Json> queries = recordedRequests("cim");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].value("class", ""), "Win32_Process");
    EXPECT_EQ(queries[0].value("filter", ""),
        "Name='chrome.exe' OR Name='msedge.exe' OR Name='brave.exe' OR Name='vivaldi.exe' OR Name='opera.exe' OR Name='firefox.exe'");
    EXPECT_EQ(queries[0]["properties"], Json::parse(R"(["Name"])"));

    writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_Process.error"), "Access denied");
    EXPECT_TRUE(await(findRunningBrowsers(service)).isEmpty());
}

TEST_F(RunningBrowsersTest, TheMachineProfilesRunTheirOwnBrowsers)
{
    const std::pair<const char*, QSet<QString>> machines[] = {
        { "healthy-laptop", { QStringLiteral("chrome") } },
        { "worn-laptop", { QStringLiteral("msedge"), QStringLiteral("firefox") } },
        { "desktop-no-battery", {} },
    };
    for (const auto& [machine, browsers] : machines) {
        // The host reads its machine when it starts.
        qputenv("BRENVIK_SIM_MACHINE", machine);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon);
        EXPECT_EQ(await(findRunningBrowsers(service)), browsers) << machine;
    }
}

} // namespace
} // namespace brenvik
