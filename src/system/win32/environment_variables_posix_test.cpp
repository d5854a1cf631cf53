#include "system/win32/environment_variables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brenvik::win32 {
namespace {

TEST(SimulatedEnvironment, ComesFromTheMachineProfileWithNamesInAnyCase)
{
    struct Case {
        const char* machine;
        std::u16string name;
        std::optional<std::u16string> value;
    };
    const Case cases[] = {
        { "healthy-laptop", u"LOCALAPPDATA", u"C:\\Users\\Omar\\AppData\\Local" },
        { "healthy-laptop", u"localappdata", u"C:\\Users\\Omar\\AppData\\Local" },
        { "healthy-laptop", u"SystemRoot", u"C:\\WINDOWS" },
        { "healthy-laptop", u"PROGRAMFILES(X86)", u"C:\\Program Files (x86)" },
        { "healthy-laptop", u"TEMP", u"C:\\Users\\Omar\\AppData\\Local\\Temp" },
        // Not in the profile's section: unset, whatever this process has.
        { "healthy-laptop", u"PATH", std::nullopt },
        { "healthy-laptop", u"TMP", std::nullopt },
        { "worn-laptop", u"USERPROFILE", u"C:\\Users\\jmueller" },
        { "desktop-no-battery", u"APPDATA", u"C:\\Users\\Accueil\\AppData\\Roaming" },
        { "desktop-no-battery", u"ProgramData", u"C:\\ProgramData" },
        { "dual-battery-laptop", u"SystemDrive", u"C:" },
        { "dual-battery-laptop", u"PUBLIC", u"C:\\Users\\Public" },
        { "/nonexistent/machine", u"SystemRoot", std::nullopt },
    };
    for (const Case& c : cases) {
        setenv("BRENVIK_SIM_MACHINE", c.machine, 1);
        EXPECT_EQ(environmentVariable(c.name), c.value) << c.machine << " " << std::string(c.name.begin(), c.name.end());
    }
    unsetenv("BRENVIK_SIM_MACHINE");
}

TEST(SimulatedEnvironment, TheTemporaryFolderIsChosenAsWindowsChoosesIt)
{
    char pattern[] = "/tmp/brenvik_temp_folder_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path profile = pattern;
    setenv("BRENVIK_SIM_MACHINE", profile.c_str(), 1);
    const std::pair<const char*, std::u16string> cases[] = {
        { R"({"TMP": "C:\\Tmp\\", "TEMP": "C:\\Temp", "USERPROFILE": "C:\\Users\\A"})", u"C:\\Tmp" },
        { R"({"TMP": "", "TEMP": "C:\\Temp", "SystemRoot": "C:\\Windows"})", u"C:\\Temp" },
        { R"({"USERPROFILE": "C:\\Users\\A", "SystemRoot": "C:\\Windows"})", u"C:\\Users\\A" },
        { R"({"windir": "D:\\"})", u"D:\\" },
        { R"({"PATH": "C:\\Windows"})", u"" },
    };
    for (const auto& [environment, expected] : cases) {
        std::ofstream(profile / "windows.json") << R"({"environment": )" << environment << "}";
        EXPECT_EQ(temporaryFolder(), expected) << environment;
    }
    setenv("BRENVIK_SIM_MACHINE", "healthy-laptop", 1);
    EXPECT_EQ(temporaryFolder(), u"C:\\Users\\Omar\\AppData\\Local\\Temp");
    unsetenv("BRENVIK_SIM_MACHINE");
    std::filesystem::remove_all(profile);
}

} // namespace
} // namespace brenvik::win32
