#include "cleanup/path_rules.h"

#include "cleanup/cleanup_roots.h"
#include "system/file_layer_test_support.h"
#include "system/windows_path.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::FixedWindowsEnvironment;
using testing::kUserTemp;

TEST(PathRules, Table)
{
    struct Case {
        const char* why;
        QString path;
        QStringList roots;
        bool allowed;
    };
    const Case cases[] = {
        { "inside Temp", kUserTemp + QStringLiteral("\\x.tmp"), { kUserTemp }, true },
        { "Temp2 beside Temp", QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp2\\x.tmp"), { kUserTemp }, false },
        { "the root itself", kUserTemp, { kUserTemp }, true },
        { "slashes and upper case against a trailing separator", QStringLiteral("C:/USERS/OMAR/APPDATA/LOCAL/TEMP/X.TMP"),
            { QStringLiteral("c:\\Users\\Omar\\AppData\\local\\Temp\\") }, true },
        { ".. into System32", kUserTemp + QStringLiteral("\\..\\..\\..\\..\\..\\Windows\\System32\\drivers\\x.sys"), { kUserTemp }, false },
        { ".. that stays inside", kUserTemp + QStringLiteral("\\a\\..\\b.tmp"), { kUserTemp }, true },
        { "OneDrive of an organisation", QStringLiteral("C:\\Users\\Omar\\OneDrive - Contoso\\Temp\\x"),
            { QStringLiteral("C:\\Users\\Omar") }, false },
        { "OneDrive", QStringLiteral("C:\\Users\\Omar\\OneDrive\\x"), { QStringLiteral("C:\\Users\\Omar") }, false },
        { "a Temp below an account named Music", QStringLiteral("C:\\Users\\Music\\AppData\\Local\\Temp\\x.tmp"),
            { QStringLiteral("C:\\Users\\Music\\AppData\\Local\\Temp") }, false },
        { "My Documents is not Documents", kUserTemp + QStringLiteral("\\My Documents\\x"), { kUserTemp }, true },
        { "Desktop.old is not Desktop", kUserTemp + QStringLiteral("\\Desktop.old\\x"), { kUserTemp }, true },
        { "Documents at depth", kUserTemp + QStringLiteral("\\a\\DOCUMENTS\\x"), { kUserTemp }, false },
        { "Program Files (x86)", QStringLiteral("C:\\Program Files (x86)\\App\\cache"), { QStringLiteral("C:\\") }, false },
        { "SysWOW64 under Windows", QStringLiteral("C:\\Windows\\SysWOW64\\Temp\\x"), { QStringLiteral("C:\\Windows\\SysWOW64\\Temp") },
            false },
        { "System32 not under Windows", QStringLiteral("D:\\Backup\\System32\\x"), { QStringLiteral("D:\\Backup") }, true },
        { "the PowerShell staging folder", kUserTemp + QStringLiteral("\\brenvik_ps_a1b2\\c3.ps1"), { kUserTemp }, false },
        { "the staging prefix in capitals", kUserTemp + QStringLiteral("\\BRENVIK_PS_A1B2"), { kUserTemp }, false },
        { "an own file at depth, forward slashes", QStringLiteral("C:/Users/Omar/AppData/Local/Temp/x/Brenvik_battery.xml"), { kUserTemp },
            false },
        { "the empty root admits nothing", kUserTemp + QStringLiteral("\\x.tmp"), { QString() }, false },
        { "no roots admit nothing", kUserTemp + QStringLiteral("\\x.tmp"), {}, false },
        { "MEMORY.DMP equal to its root", QStringLiteral("c:\\windows\\memory.dmp"), { QStringLiteral("C:\\WINDOWS\\MEMORY.DMP") }, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPathAllowed(c.path, c.roots), c.allowed) << c.why;
    }
    // Refused twice: protected, and not below the Temp root either.
    const QString escape = kUserTemp + QStringLiteral("\\..\\..\\..\\..\\..\\Windows\\System32\\x.sys");
    EXPECT_TRUE(isProtectedPath(windowsPathKey(escape)));
    EXPECT_FALSE(isPathAllowed(escape, { QStringLiteral("C:\\") + QStringLiteral("Users") }));
    EXPECT_FALSE(isWindowsPathWithin(escape, kUserTemp));
}

TEST(CleanupRoots, AreBuiltFromTheEnvironmentOfTheMoment)
{
    FixedWindowsEnvironment environment({ { QStringLiteral("SystemRoot"), QStringLiteral("C:\\WINDOWS") },
        { QStringLiteral("LOCALAPPDATA"), QStringLiteral("C:\\Users\\Omar\\AppData\\Local") },
        { QStringLiteral("USERPROFILE"), QStringLiteral("C:\\Users\\Omar") } });
    testing::FaultyFileLayer files;
    using Id = CleanCategoryId;
    const auto roots = [&](Id id) { return cleanupRootsFor(id, environment, files); };
    EXPECT_EQ(roots(Id::userTemp), QStringList { kUserTemp });
    EXPECT_EQ(roots(Id::windowsTemp), QStringList { QStringLiteral("C:\\WINDOWS\\Temp") });
    EXPECT_EQ(roots(Id::updateCache), QStringList { QStringLiteral("C:\\WINDOWS\\SoftwareDistribution\\Download") });
    EXPECT_EQ(roots(Id::thumbnailCache), QStringList { QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Microsoft\\Windows\\Explorer") });
    EXPECT_EQ(roots(Id::prefetch), QStringList { QStringLiteral("C:\\WINDOWS\\Prefetch") });
    EXPECT_EQ(roots(Id::crashDumps), (QStringList { QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\CrashDumps"),
                                         QStringLiteral("C:\\WINDOWS\\Minidump"), QStringLiteral("C:\\WINDOWS\\MEMORY.DMP") }));
    EXPECT_EQ(roots(Id::errorLogs), QStringList { QStringLiteral("C:\\WINDOWS\\Logs\\CBS") });
    EXPECT_EQ(roots(Id::deliveryOptimization),
        QStringList { QStringLiteral(
            "C:\\WINDOWS\\ServiceProfiles\\NetworkService\\AppData\\Local\\Microsoft\\Windows\\DeliveryOptimization\\Cache") });
    EXPECT_EQ(roots(Id::oldDownloads), QStringList { QStringLiteral("C:\\Users\\Omar\\Downloads") });

    environment.unset(QStringLiteral("SystemRoot"));
    environment.set(QStringLiteral("LOCALAPPDATA"), QString());
    environment.unset(QStringLiteral("USERPROFILE"));
    EXPECT_EQ(roots(Id::windowsTemp), QStringList { QStringLiteral("C:\\Windows\\Temp") });
    EXPECT_EQ(roots(Id::userTemp), QStringList { QString() });
    EXPECT_EQ(roots(Id::thumbnailCache), QStringList { QString() });
    EXPECT_EQ(roots(Id::crashDumps).first(), QString());
    EXPECT_TRUE(roots(Id::browserCache).isEmpty());
    EXPECT_TRUE(roots(Id::oldDownloads).isEmpty());
    EXPECT_FALSE(isPathAllowed(kUserTemp + QStringLiteral("\\x.tmp"), roots(Id::userTemp)));
    EXPECT_EQ(allCleanupRoots(environment, files).size(), 10);
}

class BrowserCacheRootsTest : public testing::SandboxTest {
protected:
    const QString m_local = QStringLiteral("C:\\Users\\Omar\\AppData\\Local");
};

TEST_F(BrowserCacheRootsTest, ProfilesOrTheUserDataFolderThenFirefox)
{
    const QString chrome = m_local + QStringLiteral("\\Google\\Chrome\\User Data");
    for (const char* folder : { "Default", "Profile 2", "System Profile", "profile 3", "Guest Profile" }) {
        makeFolder(chrome + QLatin1Char('\\') + QLatin1String(folder));
    }
    put(chrome + QStringLiteral("\\Profile 9"), "a file");
    makeLink(chrome + QStringLiteral("\\Profile 7"), chrome + QStringLiteral("\\Default"));
    const QString edge = m_local + QStringLiteral("\\Microsoft\\Edge\\User Data");
    makeFolder(edge + QStringLiteral("\\Crashpad"));
    const QString firefox = m_local + QStringLiteral("\\Mozilla\\Firefox\\Profiles");
    makeFolder(firefox + QStringLiteral("\\abcd.default-release"));
    makeLink(firefox + QStringLiteral("\\linked"), firefox + QStringLiteral("\\abcd.default-release"));

    SystemFileLayer files;
    const QStringList expected {
        chrome + QStringLiteral("\\ShaderCache"),
        chrome + QStringLiteral("\\GrShaderCache"),
        chrome + QStringLiteral("\\Default\\Cache"),
        chrome + QStringLiteral("\\Default\\Code Cache"),
        chrome + QStringLiteral("\\Default\\GPUCache"),
        chrome + QStringLiteral("\\Profile 2\\Cache"),
        chrome + QStringLiteral("\\Profile 2\\Code Cache"),
        chrome + QStringLiteral("\\Profile 2\\GPUCache"),
        edge + QStringLiteral("\\ShaderCache"),
        edge + QStringLiteral("\\GrShaderCache"),
        edge + QStringLiteral("\\Cache"),
        edge + QStringLiteral("\\Code Cache"),
        edge + QStringLiteral("\\GPUCache"),
        firefox + QStringLiteral("\\abcd.default-release\\cache2"),
    };
    EXPECT_EQ(browserCacheRoots(*systemWindowsEnvironment(), files), expected);
}

TEST_F(BrowserCacheRootsTest, NoBrowserFoldersGiveNoRoots)
{
    SystemFileLayer files;
    EXPECT_TRUE(browserCacheRoots(*systemWindowsEnvironment(), files).isEmpty());
    testing::FaultyFileLayer failing;
    makeFolder(m_local + QStringLiteral("\\Vivaldi\\User Data\\Default"));
    failing.inject(testing::FileFault(FileOperation::list, 5, QStringLiteral("Vivaldi")));
    const QString vivaldi = m_local + QStringLiteral("\\Vivaldi\\User Data");
    // A listing that fails leaves the user-data folder as the only profile.
    EXPECT_EQ(browserCacheRoots(*systemWindowsEnvironment(), failing),
        (QStringList { vivaldi + QStringLiteral("\\ShaderCache"), vivaldi + QStringLiteral("\\GrShaderCache"),
            vivaldi + QStringLiteral("\\Cache"), vivaldi + QStringLiteral("\\Code Cache"), vivaldi + QStringLiteral("\\GPUCache") }));
}

} // namespace
} // namespace brenvik
