#include "system/win32/elevation.h"
#include "system/win32/system_folders.h"
#include "system/win32/system_status.h"
#include "system/win32/ui_languages.h"

// shlobj.h needs what windows.h declares first.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

namespace brenvik::win32 {
namespace {

std::wstring lowerWide(const std::u16string& text)
{
    std::wstring out(text.begin(), text.end());
    std::transform(out.begin(), out.end(), out.begin(), [](wchar_t c) { return std::towlower(c); });
    return out;
}

bool isFolder(const std::u16string& path)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TEST(PreferredUiLanguages, AreLanguageNames)
{
    const std::vector<std::u16string> languages = preferredUiLanguages();
    ASSERT_FALSE(languages.empty());
    for (const std::u16string& language : languages) {
        EXPECT_GE(language.size(), 2u);
        EXPECT_EQ(language.find(u'\0'), std::u16string::npos);
        EXPECT_TRUE(std::all_of(language.begin(), language.end(), [](char16_t c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
        }));
    }
}

TEST(TokenElevation, AgreesWithTheShellsAdministratorCheck)
{
    // IsUserAnAdmin is true exactly when the administrators group is enabled
    // in the token, which is so for an elevated token and not for a filtered one.
    EXPECT_EQ(isTokenElevated(), IsUserAnAdmin() != FALSE);
}

TEST(Runas, StartsAProgramAndReportsOneThatCannotStart)
{
    const std::u16string cmd = systemDirectory() + u"\\cmd.exe";
    EXPECT_GT(shellExecuteRunas(cmd, u"/c exit 0"), 32);
    EXPECT_LE(shellExecuteRunas(systemDirectory() + u"\\no-such-program.exe", u""), 32);
}

TEST(MemoryStatus, IsPlausible)
{
    const auto status = readGlobalMemoryStatus();
    ASSERT_TRUE(status.has_value());
    EXPECT_GT(status->totalPhys, 0u);
    EXPECT_LE(status->availPhys, status->totalPhys);
    EXPECT_LE(status->memoryLoad, 100u);
}

TEST(PowerStatus, FieldsHoldWindowsValues)
{
    const auto status = readSystemPowerStatus();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->acLineStatus == 0 || status->acLineStatus == 1 || status->acLineStatus == 255);
    EXPECT_TRUE(status->batteryLifePercent <= 100 || status->batteryLifePercent == 255);
    EXPECT_LE(status->systemStatusFlag, 1);
}

TEST(SystemFolders, AreTheWindowsFolders)
{
    const std::u16string system = systemDirectory();
    const std::u16string windows = windowsDirectory();
    EXPECT_TRUE(isFolder(system));
    EXPECT_TRUE(isFolder(windows));
    EXPECT_EQ(lowerWide(system), lowerWide(windows) + L"\\system32");
}

} // namespace
} // namespace brenvik::win32
