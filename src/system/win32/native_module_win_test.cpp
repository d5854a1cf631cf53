#include "system/win32/native_module.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace brenvik::win32 {
namespace {

std::string systemLibrary(const char* name)
{
    char folder[MAX_PATH] {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder, length) + "\\" + name;
}

TEST(NativeModule, LoadsByAbsolutePathAndFindsExportsByName)
{
    const NativeModule module = loadLibraryAtPath(systemLibrary("kernel32.dll"));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(findExport(module, "GetTickCount64"),
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64")));
    EXPECT_EQ(findExport(module, "NoSuchExportAnywhere"), nullptr);
    EXPECT_EQ(findExport(nullptr, "GetTickCount64"), nullptr);
}

TEST(NativeModule, NeverSearchesForARelativeName)
{
    // kernel32 is loaded in every process, so a search would surely find it.
    EXPECT_EQ(loadLibraryAtPath("kernel32.dll"), nullptr);
    EXPECT_EQ(loadLibraryAtPath(".\\kernel32.dll"), nullptr);
    EXPECT_EQ(loadLibraryAtPath("build\\windows\\x64\\runner\\Release\\brenvik_native.dll"), nullptr);
    EXPECT_EQ(loadLibraryAtPath(""), nullptr);
}

TEST(NativeModule, KnowsTheRunningExecutable)
{
    const std::string path = executablePath();
    const std::string name = "\\brenvik_win32_tests.exe";
    ASSERT_GT(path.size(), name.size() + 2) << path;
    EXPECT_EQ(path.substr(1, 2), ":\\") << "a full path with its drive";
    EXPECT_EQ(path.substr(path.size() - name.size()), name);
}

TEST(NativeModule, AMissingFileIsNoLibrary)
{
    EXPECT_EQ(loadLibraryAtPath(systemLibrary("brenvik_no_such_library.dll")), nullptr);
}

} // namespace
} // namespace brenvik::win32
