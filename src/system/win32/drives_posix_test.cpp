#include "system/win32/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace brenvik::win32 {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(SimulatedDrives, ComeFromTheMachineProfile)
{
    setenv("BRENVIK_SIM_MACHINE", "desktop-no-battery", 1);
    const std::vector<LogicalDrive> desktop {
        { u'C', DriveType::fixed, u"NTFS", u"", 499431866368ULL, 212870238208ULL, false },
        { u'D', DriveType::fixed, u"NTFS", u"Data", 1000202039296ULL, 61249814528ULL, false },
        { u'E', DriveType::removable, u"FAT32", u"USB", 15373729792ULL, 1048576ULL, true },
    };
    EXPECT_EQ(logicalDrives(), desktop);
    setenv("BRENVIK_SIM_MACHINE", "healthy-laptop", 1);
    const std::vector<LogicalDrive> laptop { { u'C', DriveType::fixed, u"NTFS", u"Windows", 510770802688ULL, 312456601600ULL,
        false } };
    EXPECT_EQ(logicalDrives(), laptop);
    setenv("BRENVIK_SIM_MACHINE", "/nonexistent/machine", 1);
    EXPECT_TRUE(logicalDrives().empty());
    unsetenv("BRENVIK_SIM_MACHINE");
}

// A profile of its own with two drives and seed files, and a fresh sandbox.
class SandboxedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brenvik_drives_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_profile = m_folder / "profile";
        m_sandbox = m_folder / "sandbox";
        writeText(m_profile / "windows.json", R"({"drives": {
            "C:": {"folder": "C", "fileSystem": "NTFS", "sizeBytes": 1000, "freeBytes": 400, "type": "fixed"},
            "e:": {"folder": "usb", "fileSystem": "exFAT", "type": "removable", "label": "STICK", "removable": true}}})");
        writeText(m_profile / "sandbox/C/Windows/Minidump/010124-01.dmp", "MDMP");
        writeText(m_profile / "sandbox/usb/DCIM/photo.jpg", "JPEG");
        setenv("BRENVIK_SIM_MACHINE", m_profile.c_str(), 1);
        setenv("BRENVIK_SIM_SANDBOX", m_sandbox.c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("BRENVIK_SIM_MACHINE");
        unsetenv("BRENVIK_SIM_SANDBOX");
        fs::remove_all(m_folder);
    }

    fs::path m_folder;
    fs::path m_profile;
    fs::path m_sandbox;
};

TEST_F(SandboxedFilesTest, WindowsPathsAreFilesOfTheSandboxSeededFromTheProfile)
{
    struct Case {
        std::u16string windowsPath;
        fs::path local;
    };
    const Case cases[] = {
        { u"C:\\Windows\\Minidump\\010124-01.dmp", "C/Windows/Minidump/010124-01.dmp" },
        // Windows compares names without regard to case and takes either slash.
        { u"c:/WINDOWS/minidump/010124-01.DMP", "C/Windows/Minidump/010124-01.dmp" },
        { u"E:\\DCIM\\photo.jpg", "usb/DCIM/photo.jpg" },
        { u"C:\\Users\\..\\Windows\\.\\Minidump", "C/Windows/Minidump" },
        { u"C:\\", "C" },
        { u"C:\\Not\\There Yet.txt", "C/Not/There Yet.txt" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileSystemPath(c.windowsPath), m_sandbox / c.local) << std::string(c.windowsPath.begin(), c.windowsPath.end());
    }
    EXPECT_EQ(readText(m_sandbox / "C/Windows/Minidump/010124-01.dmp"), "MDMP");
    EXPECT_EQ(readText(m_sandbox / "usb/DCIM/photo.jpg"), "JPEG");

    EXPECT_EQ(windowsPathOf(m_sandbox / "C/Windows/Minidump/010124-01.dmp"), u"C:\\Windows\\Minidump\\010124-01.dmp");
    EXPECT_EQ(windowsPathOf(m_sandbox / "usb"), u"E:\\");
    EXPECT_EQ(windowsPathOf(m_sandbox / "usb/DCIM/../DCIM/photo.jpg"), u"E:\\DCIM\\photo.jpg");
    EXPECT_EQ(windowsPathOf(m_sandbox), std::nullopt);
    EXPECT_EQ(windowsPathOf("/etc/passwd"), std::nullopt);
}

TEST_F(SandboxedFilesTest, PathsOffTheMappedDrivesAreRefused)
{
    fs::create_directories(m_folder / "outside");
    fs::create_directories(m_sandbox / "C");
    fs::create_symlink(m_folder / "outside", m_sandbox / "C" / "link");
    for (const std::u16string path : { u"C:\\..\\usb\\DCIM", u"C:\\Windows\\..\\..\\outside", u"D:\\data.txt", u"C:Windows",
             u"\\\\server\\share\\x", u"/etc/passwd", u"Windows\\Minidump", u"", u"C:\\link\\x.txt" }) {
        EXPECT_EQ(fileSystemPath(path), std::nullopt) << std::string(path.begin(), path.end());
    }
}

TEST_F(SandboxedFilesTest, AFreshSandboxIsSeededOnceAndKeepsWhatIsAlreadyThere)
{
    writeText(m_sandbox / "usb/DCIM/photo.jpg", "MINE");
    ASSERT_TRUE(fileSystemPath(u"E:\\DCIM\\photo.jpg"));
    EXPECT_EQ(readText(m_sandbox / "usb/DCIM/photo.jpg"), "MINE");
    EXPECT_EQ(readText(m_sandbox / "C/Windows/Minidump/010124-01.dmp"), "MDMP");

    fs::remove(m_sandbox / "C/Windows/Minidump/010124-01.dmp");
    ASSERT_TRUE(fileSystemPath(u"C:\\Windows"));
    EXPECT_FALSE(fs::exists(m_sandbox / "C/Windows/Minidump/010124-01.dmp")) << "a deleted file stays deleted";
}

TEST_F(SandboxedFilesTest, AFaultyDriveMapAnswersNothing)
{
    writeText(m_profile / "windows.json", R"({"drives": {"C:": {"folder": "C", "size": 1000}}})");
    EXPECT_TRUE(logicalDrives().empty());
    EXPECT_EQ(fileSystemPath(u"C:\\Windows"), std::nullopt);
    writeText(m_profile / "windows.json", R"({"drives": {"C:": {"folder": "../elsewhere"}}})");
    EXPECT_EQ(fileSystemPath(u"C:\\Windows"), std::nullopt);
    EXPECT_FALSE(fs::exists(m_folder / "elsewhere"));
}

} // namespace
} // namespace brenvik::win32
