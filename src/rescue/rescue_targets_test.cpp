#include "rescue/rescue_targets.h"

#include "system/probe_errors.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(RescueTargets, ReadsTargetsLenientlyAndDropsTheSystemDrive)
{
    const Json reply = Json::parse(R"({"targets":[
        {"driveLetter":"C:","label":"Windows","driveType":3,"sizeBytes":1,"freeBytes":5,"isSystem":true,"sameDiskAsSystem":false},
        {"driveLetter":"D:","label":" Data ","driveType":"3","freeBytes":"61249814528","isSystem":"false","sameDiskAsSystem":1},
        {"driveLetter":"E:","driveType":2,"freeBytes":1048576},
        "junk"]})");
    const std::vector<RescueTarget> expected {
        { .driveLetter = QStringLiteral("D:"), .label = QStringLiteral("Data"), .removable = false, .isSystem = false,
            .freeBytes = 61249814528, .sameDiskAsSystem = true },
        { .driveLetter = QStringLiteral("E:"), .label = QString(), .removable = true, .isSystem = false, .freeBytes = 1048576 },
    };
    EXPECT_EQ(parseRescueTargets(reply), expected);
}

TEST(RescueTargets, ReplyWithoutTargetsIsEmptyAndOneThatIsNoObjectFails)
{
    EXPECT_TRUE(parseRescueTargets(Json::object()).empty());
    EXPECT_TRUE(parseRescueTargets(Json::parse(R"({"targets":"E:"})")).empty());
    for (const char* text : { "[]", "\"E:\"", "null" }) {
        try {
            parseRescueTargets(Json::parse(text));
            ADD_FAILURE() << text;
        } catch (const FormatError& error) {
            EXPECT_STREQ(error.what(), "rescue_targets.ps1 did not return an object");
        }
    }
}

} // namespace
} // namespace brenvik
