#include "system/win32/drives.h"
#include "system/win32/environment_variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <windows.h>

namespace brenvik::win32 {
namespace {

TEST(EnvironmentVariable, ReadsTheProcessEnvironmentWithNamesInAnyCase)
{
    ASSERT_TRUE(SetEnvironmentVariableW(L"BRENVIK_TEST_VALUE", L"C:\\Users\\\u0639\u0644\u064a\\AppData"));
    EXPECT_EQ(environmentVariable(u"BRENVIK_TEST_VALUE"), u"C:\\Users\\\u0639\u0644\u064a\\AppData");
    EXPECT_EQ(environmentVariable(u"brenvik_test_value"), u"C:\\Users\\\u0639\u0644\u064a\\AppData");

    // Longer than the first buffer the call tries.
    const std::wstring longValue(3000, L'x');
    ASSERT_TRUE(SetEnvironmentVariableW(L"BRENVIK_TEST_VALUE", longValue.c_str()));
    EXPECT_EQ(environmentVariable(u"BRENVIK_TEST_VALUE"), std::u16string(3000, u'x'));

    ASSERT_TRUE(SetEnvironmentVariableW(L"BRENVIK_TEST_VALUE", nullptr));
    EXPECT_EQ(environmentVariable(u"BRENVIK_TEST_VALUE"), std::nullopt);
    EXPECT_TRUE(environmentVariable(u"SystemRoot").has_value());
}

TEST(TemporaryFolder, IsAnExistingFolderWithoutItsLastSeparator)
{
    const std::u16string folder = temporaryFolder();
    ASSERT_GT(folder.size(), 3u);
    EXPECT_NE(folder.back(), u'\\');
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(folder.c_str()));
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(LogicalDrives, ListTheSystemDriveWithItsVolume)
{
    const std::vector<LogicalDrive> drives = logicalDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; }));
    const std::u16string systemRoot = environmentVariable(u"SystemRoot").value_or(u"C:\\windows");
    const auto system = std::find_if(drives.begin(), drives.end(),
        [&](const LogicalDrive& d) { return d.letter == static_cast<char16_t>(std::towupper(systemRoot[0])); });
    ASSERT_NE(system, drives.end());
    EXPECT_EQ(system->type, DriveType::fixed);
    EXPECT_FALSE(system->fileSystem.empty());
    EXPECT_GT(system->sizeBytes, 0u);
    EXPECT_LE(system->freeBytes, system->sizeBytes);
    EXPECT_FALSE(system->removable);
}

TEST(FileSystemPath, IsTheWindowsPathItself)
{
    EXPECT_EQ(fileSystemPath(u"C:\\Windows\\Minidump"), std::filesystem::path(L"C:\\Windows\\Minidump"));
    EXPECT_EQ(windowsPathOf(std::filesystem::path(L"E:\\DCIM\\photo.jpg")), u"E:\\DCIM\\photo.jpg");
}

} // namespace
} // namespace brenvik::win32
