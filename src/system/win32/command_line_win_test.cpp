#include "system/win32/command_line.h"

// shellapi.h needs what windows.h declares first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::win32 {
namespace {

// What Windows itself makes of the same command line.
std::vector<std::u16string> windowsSplit(const std::u16string& arguments)
{
    const std::u16string commandLine = u"program.exe " + arguments;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(reinterpret_cast<const wchar_t*>(commandLine.c_str()), &count);
    std::vector<std::u16string> result;
    for (int i = 1; i < count; ++i) {
        result.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    }
    LocalFree(argv);
    return result;
}

TEST(SplitWindowsCommandLine, AgreesWithCommandLineToArgvW)
{
    const std::u16string cases[] = {
        u"abc",
        u"\"abc\" d e",
        u"a\\\\b d\"e f\"g h",
        u"a\\\\\\\"b c d",
        u"a\\\\\\\\\"b c\" d e",
        u"a\"b\"\" c d",
        u"\"\"",
        u"\"\" \"\"",
        u"  leading and trailing  ",
        u"tab\tseparated",
        u"\"C:\\Program Files\\Brenvik\\\\\"",
        u"\"a \\\"quoted\\\" word\"",
        u"\"\"\"\"\"\"",
        u"x\"\"\"y z",
        u"\"unterminated quote",
        u"trailing\\",
        u"\"\u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u00e9\"",
    };
    for (const std::u16string& line : cases) {
        EXPECT_EQ(splitWindowsCommandLine(line), windowsSplit(line)) << std::string(line.begin(), line.end());
    }
}

} // namespace
} // namespace brenvik::win32
