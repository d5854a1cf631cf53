#include "system/windows_environment.h"

#include "system/file_layer_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

class WindowsEnvironmentTest : public testing::SandboxTest {};

TEST_F(WindowsEnvironmentTest, IsTheSimulatedMachinesWhereEmptyCountsAsUnset)
{
    Json environment = defaultEnvironment();
    environment["LOCALAPPDATA"] = "";
    environment.erase("TEMP");
    environment["TMP"] = "C:\\Users\\Omar\\AppData\\Local\\Temp\\";
    setEnvironment(environment);
    const SystemWindowsEnvironment system;
    EXPECT_EQ(system.variable(QStringLiteral("userprofile")), QStringLiteral("C:\\Users\\Omar"));
    EXPECT_EQ(system.variable(QStringLiteral("ProgramFiles(x86)")), QStringLiteral("C:\\Program Files (x86)"));
    EXPECT_EQ(system.variable(QStringLiteral("LOCALAPPDATA")), std::nullopt);
    EXPECT_EQ(system.variable(QStringLiteral("HOME")), std::nullopt);
    EXPECT_EQ(system.temporaryFolder(), QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp"));

    // Read at every call.
    environment["LOCALAPPDATA"] = "D:\\Local";
    setEnvironment(environment);
    EXPECT_EQ(systemWindowsEnvironment()->variable(QStringLiteral("LOCALAPPDATA")), QStringLiteral("D:\\Local"));
}

} // namespace
} // namespace brenvik
