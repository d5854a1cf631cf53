#include "system/win32/system_tools.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>

namespace brenvik::win32 {
namespace {

// The prefix's own answer, read here without the layer under test.
std::u16string folderOf(UINT (*read)(LPWSTR, UINT))
{
    wchar_t buffer[MAX_PATH] {};
    const UINT length = read(buffer, MAX_PATH);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

std::u16string lower(std::u16string text)
{
    for (char16_t& c : text) {
        c = static_cast<char16_t>(std::towlower(c));
    }
    return text;
}

bool exists(const std::u16string& path)
{
    return GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

TEST(SystemToolStart, IsTheToolsAbsolutePathInThisMachinesFolders)
{
    const std::u16string system = folderOf(GetSystemDirectoryW);
    const std::u16string windows = folderOf(GetSystemWindowsDirectoryW);
    ASSERT_FALSE(system.empty());
    ASSERT_FALSE(windows.empty());
    struct Case {
        std::u16string executable;
        std::u16string path;
    };
    const Case cases[] = {
        { u"powercfg", system + u"\\powercfg.exe" },
        { u"NVIDIA-SMI.EXE", system + u"\\nvidia-smi.exe" },
        { u"pnputil.exe", system + u"\\pnputil.exe" },
        { u"Explorer.exe", windows + u"\\explorer.exe" },
    };
    for (const Case& c : cases) {
        const std::optional<ToolStart> start = systemToolStart(c.executable);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(lower(start->program), lower(c.path));
        EXPECT_TRUE(start->leadingArguments.empty());
    }
    EXPECT_TRUE(exists(systemToolStart(u"explorer")->program));
    EXPECT_EQ(systemToolStart(u"cmd"), std::nullopt);
    EXPECT_EQ(systemToolStart(u"..\\powercfg"), std::nullopt);
}

TEST(PowerShellProgram, IsWindowsPowerShellInTheSystemFolder)
{
    EXPECT_EQ(lower(powerShellProgram()), lower(folderOf(GetSystemDirectoryW) + u"\\WindowsPowerShell\\v1.0\\powershell.exe"));
}

} // namespace
} // namespace brenvik::win32
