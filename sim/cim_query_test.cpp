#include "cim_query.h"
#include "ps_text.h"

#include <gtest/gtest.h>

namespace simhost {
namespace {

TEST(SingleQuotedLiteral, AnyPairOfSingleQuotesStandsForTheSecond)
{
    struct Case {
        std::string text;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        { "'plain'", "plain" },
        { "'it''s'", "it's" },
        { "'O\u2019\u2019Neil'", "O\u2019Neil" },
        { "'a\u2018\u2018b\u201b\u201bc'", "a\u2018b\u201bc" },
        { "'mixed\u2019'end'", "mixed'end" },
        { "''", "" },
        { "'open", std::nullopt },
        { "'a' extra", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeLiteral(c.text), c.value) << c.text;
    }
}

TEST(Statements, SplitAtTopLevelSeparatorsOnly)
{
    EXPECT_EQ(splitStatements("'a;b'; try { 'x'; 'y' } catch { $_ }\n'c'"),
        (std::vector<std::string> { "'a;b'", "try { 'x'; 'y' } catch { $_ }", "'c'" }));
}

TEST(CimQueryForms, AreParsedOnlyInTheProgramsExactWording)
{
    const auto list = parseCimQuery("@(Get-CimInstance -Namespace 'root\\wmi' -ClassName 'A_B' -Filter 'X=''1''' | "
                                    "Select-Object P,Q ) | ConvertTo-Json -Depth 8 -Compress");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->cimNamespace, "root\\wmi");
    EXPECT_EQ(list->className, "A_B");
    EXPECT_EQ(list->filter, std::optional<std::string>("X='1'"));
    EXPECT_EQ(list->properties, (std::vector<std::string> { "P", "Q" }));
    EXPECT_FALSE(list->firstOnly);

    const auto first = parseCimQuery("$r = @(Get-CimInstance -ClassName 'C' ) ; if ($r.Count -gt 0) { $r[0] | "
                                     "ConvertTo-Json -Depth 8 -Compress } else { 'null' }");
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->firstOnly);
    EXPECT_TRUE(first->properties.empty());

    EXPECT_FALSE(parseCimQuery("Get-CimInstance Win32_Battery | ConvertTo-Json").has_value());
    EXPECT_FALSE(parseCimQuery("@(Get-CimInstance -ClassName 'C' ) | ConvertTo-Json -Depth 8 -Compress; rm x").has_value());
}

TEST(WqlFilter, MatchesAsWindowsWould)
{
    const Json disk = Json::parse(R"({"DeviceID": "C:", "DriveType": 3, "Size": "511101496320", "VolumeName": null,
                                      "FileSystem": "NTFS", "Removable": false})");
    struct Case {
        std::string filter;
        bool matches;
    };
    const Case cases[] = {
        { "DeviceID='C:'", true },
        { "deviceid = 'c:'", true },
        { "DeviceID=\"C:\"", true },
        { "DeviceID<>'C:'", false },
        { "DriveType=3", true },
        { "DriveType != 3", false },
        { "DriveType >= 3 AND DriveType < 4", true },
        { "Size > 500000000000", true },
        { "DriveType = 2 OR FileSystem = 'ntfs'", true },
        { "NOT (DriveType = 3)", false },
        { "VolumeName IS NULL", true },
        { "VolumeName IS NOT NULL", false },
        { "VolumeName = 'x'", false },
        { "FileSystem LIKE 'nt%'", true },
        { "FileSystem LIKE '_TFS'", true },
        { "FileSystem LIKE 'FAT%'", false },
        { "Removable = FALSE", true },
        { "Missing = 1", false },
    };
    for (const Case& c : cases) {
        const auto filter = WqlFilter::parse(c.filter);
        ASSERT_TRUE(filter.has_value()) << c.filter;
        EXPECT_EQ(filter->matches(disk), c.matches) << c.filter;
    }
    for (const char* invalid : { "", "DeviceID =", "= 'C:'", "DeviceID = 'C:", "(DriveType = 3", "DriveType = 3 AND" }) {
        EXPECT_FALSE(WqlFilter::parse(invalid).has_value()) << invalid;
    }
}

} // namespace
} // namespace simhost
