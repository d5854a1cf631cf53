#include "system/win32/system_tools.h"

// shellapi.h needs what windows.h declares first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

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

// A folder of the test's own under the temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        wchar_t temp[MAX_PATH] {};
        GetTempPathW(MAX_PATH, temp);
        static int made = 0;
        const std::wstring name = L"brenvik-tools-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
        m_path = reinterpret_cast<const char16_t*>(temp) + std::u16string(name.begin(), name.end());
        removeTree(m_path);
        CreateDirectoryW(reinterpret_cast<const wchar_t*>(m_path.c_str()), nullptr);
    }
    ~TemporaryFolder() { removeTree(m_path); }

    const std::u16string& path() const { return m_path; }

    // Creates the folders on the way and an empty file at `relative`.
    void createFile(const std::u16string& relative) const
    {
        std::u16string path = m_path;
        std::size_t start = 0;
        for (std::size_t slash = relative.find(u'\\'); slash != std::u16string::npos; slash = relative.find(u'\\', start)) {
            CreateDirectoryW(reinterpret_cast<const wchar_t*>((m_path + u'\\' + relative.substr(0, slash)).c_str()), nullptr);
            start = slash + 1;
        }
        path += u'\\' + relative;
        const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }

private:
    static void removeTree(const std::u16string& path)
    {
        std::u16string from = path;
        from.push_back(u'\0'); // the list of paths ends with two NULs
        SHFILEOPSTRUCTW operation {};
        operation.wFunc = FO_DELETE;
        operation.pFrom = reinterpret_cast<const wchar_t*>(from.c_str());
        operation.fFlags = FOF_NO_UI;
        SHFileOperationW(&operation);
    }

    std::u16string m_path;
};

TEST(NvidiaSmiPath, IsTheSystemFoldersElseTheDriverFoldersElseNone)
{
    const TemporaryFolder machine;
    const std::u16string system = machine.path() + u"\\System32";
    const std::u16string programFiles = machine.path() + u"\\Program Files";
    const std::u16string inDriverFolder = programFiles + u"\\NVIDIA Corporation\\NVSMI\\nvidia-smi.exe";
    CreateDirectoryW(reinterpret_cast<const wchar_t*>(system.c_str()), nullptr);
    CreateDirectoryW(reinterpret_cast<const wchar_t*>(programFiles.c_str()), nullptr);
    EXPECT_EQ(nvidiaSmiPath(system, programFiles), std::nullopt) << "in neither";

    machine.createFile(u"Program Files\\NVIDIA Corporation\\NVSMI\\nvidia-smi.exe");
    EXPECT_EQ(nvidiaSmiPath(system, programFiles), inDriverFolder) << "only in the driver folder";
    EXPECT_EQ(nvidiaSmiPath(system, u""), std::nullopt) << "program files unknown";

    machine.createFile(u"System32\\nvidia-smi.exe");
    EXPECT_EQ(nvidiaSmiPath(system, programFiles), system + u"\\nvidia-smi.exe") << "in both: the system folder's";
    EXPECT_EQ(nvidiaSmiPath(u"", programFiles), inDriverFolder) << "system folder unknown";
}

TEST(NvidiaSmiPath, AFolderOfThatNameIsNoTool)
{
    const TemporaryFolder machine;
    machine.createFile(u"System32\\nvidia-smi.exe\\inside.txt");
    EXPECT_EQ(nvidiaSmiPath(machine.path() + u"\\System32", u""), std::nullopt);
}

TEST(SystemToolStart, FindsNoNvidiaSmiOnAMachineWithoutTheDriver)
{
    // The Wine prefix has no NVIDIA driver in either folder.
    EXPECT_EQ(systemToolStart(u"nvidia-smi"), std::nullopt);
}

TEST(PowerShellProgram, IsWindowsPowerShellInTheSystemFolder)
{
    EXPECT_EQ(lower(powerShellProgram()), lower(folderOf(GetSystemDirectoryW) + u"\\WindowsPowerShell\\v1.0\\powershell.exe"));
}

} // namespace
} // namespace brenvik::win32
