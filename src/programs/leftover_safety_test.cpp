#include "programs/leftover_safety.h"

#include "system/file_layer_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace brenvik {

namespace {

using testing::FaultyFileLayer;
using testing::FileFault;

LeftoverSafetyEnvironment bob()
{
    LeftoverSafetyEnvironment e;
    e.windowsDir = QStringLiteral("C:\\Windows");
    e.programFiles = QStringLiteral("C:\\Program Files");
    e.programFilesX86 = QStringLiteral("C:\\Program Files (x86)");
    e.programData = QStringLiteral("C:\\ProgramData");
    e.userProfile = QStringLiteral("C:\\Users\\Bob");
    e.appData = QStringLiteral("C:\\Users\\Bob\\AppData\\Roaming");
    e.localAppData = QStringLiteral("C:\\Users\\Bob\\AppData\\Local");
    e.publicDir = QStringLiteral("C:\\Users\\Public");
    return e;
}

struct PathCase {
    const char* path;
    bool allowed;
};

void expectRule(const PathCase* begin, const PathCase* end, const std::function<bool(const QString&)>& rule)
{
    for (const PathCase* c = begin; c != end; ++c) {
        EXPECT_EQ(rule(QString::fromUtf8(c->path)), c->allowed) << c->path;
    }
}

TEST(LeftoverSafetyRules, RegistryKeysOnlyOfOneVendorOrOneUninstallEntry)
{
    const PathCase cases[] = {
        { "HKCU:/Software/Acme/", true },
        { "HKCU:\\Software\\Acme", true },
        { " hkcu:\\software\\acme\\settings\\deep ", true },
        { "HKCU:\\Software", false },
        { "HKCU:\\Software\\", false },
        { "HKCR:\\Acme", false },
        { "HKU:\\S-1-5-21\\Software\\Acme", false },
        { "HKLM:\\SYSTEM\\CurrentControlSet\\Services\\Acme", false },
        { "Registry::HKEY_LOCAL_MACHINE\\Software\\Acme", false },
        { "HKLM\\Software\\Acme", false },
        { "HKLM:\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{X}", true },
        { "HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme_is1", true },
        { "HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme\\", true },
        { "HKLM:\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{X}\\Sub", false },
        { "HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false },
        { "HKLM:\\Software\\Acme\\Microsoft", false },
        { "HKLM:\\Software\\WOW6432Node", false },
        { "HKLM:\\Software\\WOW6432Node\\Acme", true },
        { "HKLM:\\Software\\Microsoft\\Acme", false },
        { "HKLM:\\Software\\Classes\\AcmeFile", false },
        { "HKLM:\\Software\\Policies\\Acme", false },
        { "HKLM:\\Software\\Clients\\Mail\\Acme", false },
        { "HKLM:\\Software\\RegisteredApplications", false },
        { "HKCU:\\Software\\Windows", false },
        { "HKLM:\\Software\\WOW6432Node\\Classes\\Acme", false },
        { "", false },
    };
    expectRule(std::begin(cases), std::end(cases), [](const QString& path) { return LeftoverSafetyRules::allowsRegistryKey(path); });
}

TEST(LeftoverSafetyRules, FoldersAndFilesStayOutOfWindowsProfilesAndSharedFolders)
{
    const PathCase cases[] = {
        { "C:\\", false },
        { "D:", false },
        { "D:\\", false },
        { "\\\\server\\share\\x", false },
        { "//server/share/x", false },
        { "Acme", false },
        { "Program Files\\Acme", false },
        { "\\Acme", false },
        { "", false },
        { "C:\\Users", false },
        { "C:\\Users\\Bob", false },
        { "C:\\Users\\Ann", false },
        { "C:\\Users\\Bob\\Documents\\Acme", false },
        { "C:\\Users\\Bob\\Documents", false },
        { "C:\\Users\\Ann\\Downloads\\Acme", false },
        { "C:\\Users\\Ann\\Desktop\\Acme\\deep\\file.txt", false },
        { "C:\\Users\\Bob\\Pictures\\Acme", false },
        { "C:\\Users\\Bob\\Music\\Acme", false },
        { "C:\\Users\\Bob\\Videos\\Acme", false },
        { "C:\\Users\\Bob\\OneDrive - Work\\Acme", false },
        { "C:\\Users\\Bob\\OneDrive\\Acme", false },
        { "C:\\Users\\Bob\\AppData", false },
        { "C:\\Users\\Bob\\AppData\\Roaming", false },
        { "C:\\Users\\Bob\\AppData\\Local", false },
        { "C:\\Users\\Bob\\AppData\\LocalLow", false },
        { "C:\\Users\\Ann\\AppData\\Roaming", false },
        { "C:\\Users\\Bob\\AppData\\Roaming\\Acme", true },
        { "C:\\Users\\Bob\\AppData\\LocalLow\\Acme", true },
        { "C:\\Users\\Ann\\AppData\\Local\\Acme", true },
        { "C:\\Users\\Bob\\.acme", true },
        { "C:\\Users\\Public", false },
        { "C:\\Users\\Public\\Acme", true },
        { "C:\\Program Files\\Acme", true },
        { "C:/Program Files/Acme/", true },
        { "C:\\Program Files\\Acme [x64]*", true },
        { "C:\\Program Files", false },
        { "C:\\Program Files\\", false },
        { "C:\\Program Files\\Acme\\..", false },
        { "C:\\Program Files\\Common Files", false },
        { "C:\\Program Files\\Common Files\\Acme", false },
        { "C:\\Program Files (x86)\\Common Files\\Acme", false },
        { "C:\\Program Files (x86)\\Acme", true },
        { "C:\\ProgramData", false },
        { "C:\\ProgramData\\Acme", true },
        { "C:\\Windows\\Temp\\Acme", false },
        { "C:\\WINDOWS", false },
        { "C:\\Windows2\\Acme", true },
        { "C:\\Program Files\\Microsoft Office", true },
        { "C:\\Program Files\\Microsoft\\Edge", false },
        { "C:\\ProgramData\\Microsoft", false },
        { "C:\\Program Files\\WindowsApps\\Acme_1.0", false },
        { "D:\\Games\\Acme", true },
        { "C:\\Acme", true },
    };
    const LeftoverSafetyEnvironment e = bob();
    expectRule(std::begin(cases), std::end(cases),
        [&e](const QString& path) { return LeftoverSafetyRules::allowsFileOrFolder(path, e); });
}

TEST(LeftoverSafetyRules, EmptyVariablesProtectNothingButTheFixedRulesStillHold)
{
    LeftoverSafetyEnvironment none;
    const PathCase cases[] = {
        { "C:\\Users\\Bob\\Documents\\Acme", true },
        { "C:\\Windows\\Acme", true },
        { "C:\\", false },
        { "C:\\Acme\\Microsoft\\x", false },
    };
    expectRule(std::begin(cases), std::end(cases),
        [&none](const QString& path) { return LeftoverSafetyRules::allowsFileOrFolder(path, none); });
}

TEST(LeftoverSafetyRules, ShortcutsOnlyDirectlyOnADesktopOrBelowStartMenuPrograms)
{
    const PathCase cases[] = {
        { "C:\\Users\\Bob\\Desktop\\Acme.lnk", true },
        { "C:\\Users\\Bob\\Desktop\\ACME.LNK", true },
        { "C:\\Users\\Public\\Desktop\\Acme.lnk", true },
        { "C:\\Users\\Bob\\Desktop\\Old\\Acme.lnk", false },
        { "C:\\Users\\Ann\\Desktop\\Acme.lnk", false },
        { "C:\\Temp\\Acme.lnk", false },
        { "C:\\Users\\Bob\\Desktop\\Acme.exe", false },
        { "C:\\Users\\Bob\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Acme.lnk", true },
        { "C:\\Users\\Bob\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Acme\\Sub\\Acme.lnk", true },
        { "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Acme\\Acme.lnk", true },
        { "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Acme.lnk", false },
        { "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\..\\Acme.lnk", false },
    };
    const LeftoverSafetyEnvironment e = bob();
    expectRule(std::begin(cases), std::end(cases), [&e](const QString& path) { return LeftoverSafetyRules::allowsShortcut(path, e); });
    EXPECT_FALSE(LeftoverSafetyRules::allowsShortcut(QStringLiteral("C:\\Acme.lnk"), LeftoverSafetyEnvironment {}));
}

TEST(LeftoverSafetyRules, EachTypeGoesToItsOwnRule)
{
    const LeftoverSafetyEnvironment e = bob();
    const QString desktopShortcut = QStringLiteral("C:\\Users\\Bob\\Desktop\\Acme.lnk");
    const QString key = QStringLiteral("HKCU:\\Software\\Acme");
    const std::tuple<LeftoverType, QString, bool> cases[] = {
        { LeftoverType::brokenShortcut, desktopShortcut, true },
        { LeftoverType::fileDir, desktopShortcut, false },
        { LeftoverType::registryKey, key, true },
        { LeftoverType::fileDir, key, false },
        { LeftoverType::brokenShortcut, key, false },
    };
    for (const auto& [type, path, allowed] : cases) {
        LeftoverItem item;
        item.type = type;
        item.path = path;
        EXPECT_EQ(LeftoverSafetyRules::allows(item, e), allowed) << path.toStdString() << " as " << static_cast<int>(type);
    }
}

class FixedProfileEnvironment final : public WindowsEnvironment {
public:
    explicit FixedProfileEnvironment(std::map<QString, QString> values) : m_values(std::move(values)) {}
    std::optional<QString> variable(const QString& name) const override
    {
        const auto found = m_values.find(name);
        return found == m_values.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    QString temporaryFolder() const override { return {}; }

private:
    std::map<QString, QString> m_values;
};

TEST(LeftoverSafetyEnvironmentReading, SystemRootWinsOverWindirAndMissingVariablesAreEmpty)
{
    const LeftoverSafetyEnvironment both = readLeftoverSafetyEnvironment(FixedProfileEnvironment(std::map<QString, QString> { { QStringLiteral("SystemRoot"), QStringLiteral("C:\\WINDOWS") },
        { QStringLiteral("windir"), QStringLiteral("D:\\Win") }, { QStringLiteral("USERPROFILE"), QStringLiteral("C:\\Users\\Bob") },
        { QStringLiteral("ProgramFiles(x86)"), QStringLiteral("C:\\PF86") } }));
    EXPECT_EQ(both.windowsDir, QStringLiteral("C:\\WINDOWS"));
    EXPECT_EQ(both.userProfile, QStringLiteral("C:\\Users\\Bob"));
    EXPECT_EQ(both.programFilesX86, QStringLiteral("C:\\PF86"));
    EXPECT_TRUE(both.appData.isEmpty());
    const LeftoverSafetyEnvironment windirOnly
        = readLeftoverSafetyEnvironment(FixedProfileEnvironment(std::map<QString, QString> { { QStringLiteral("windir"), QStringLiteral("D:\\Win") } }));
    EXPECT_EQ(windirOnly.windowsDir, QStringLiteral("D:\\Win"));
}

// The rules against the files of a simulated machine whose user is Bob, with
// links standing where Windows has junctions, symbolic links and 8.3 names.
class LeftoverSafetyOnMachineTest : public testing::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        Json environment = defaultEnvironment();
        environment["USERPROFILE"] = "C:\\Users\\Bob";
        environment["APPDATA"] = "C:\\Users\\Bob\\AppData\\Roaming";
        environment["LOCALAPPDATA"] = "C:\\Users\\Bob\\AppData\\Local";
        setEnvironment(environment);
        put(QStringLiteral("C:\\Users\\Bob\\Documents\\thesis.docx"));
        put(QStringLiteral("C:\\Program Files\\Acme\\acme.exe"));
        put(QStringLiteral("C:\\Users\\Bob\\AppData\\Roaming\\Acme\\settings.ini"));
        makeFolder(QStringLiteral("C:\\Windows"));
        // The legacy junction of every profile, a vendor's link into the
        // user's documents, and 8.3 aliases.
        makeLink(QStringLiteral("C:\\Users\\Bob\\My Documents"), QStringLiteral("C:\\Users\\Bob\\Documents"));
        makeLink(QStringLiteral("C:\\Users\\Bob\\AppData\\Roaming\\Acme\\Projects"), QStringLiteral("C:\\Users\\Bob\\Documents"));
        makeLink(QStringLiteral("C:\\Users\\Bob\\AppData\\Roaming\\Vendor"), QStringLiteral("C:\\Users\\Bob\\Documents"));
        makeLink(QStringLiteral("C:\\PROGRA~1"), QStringLiteral("C:\\Program Files"));
        makeLink(QStringLiteral("C:\\Users\\Bob\\DOCUME~1"), QStringLiteral("C:\\Users\\Bob\\Documents"));
        makeLink(QStringLiteral("C:\\Acme\\Windows"), QStringLiteral("C:\\Windows"));
        makeLink(QStringLiteral("C:\\Acme\\Settings"), QStringLiteral("C:\\Users\\Bob\\AppData\\Roaming\\Acme"));
        std::filesystem::create_symlink(local(QStringLiteral("C:\\Acme")) / "nowhere", local(QStringLiteral("C:\\Acme\\Dangling")));
    }

    bool allowed(const QString& path, LeftoverType type = LeftoverType::fileDir) const
    {
        LeftoverItem item;
        item.type = type;
        item.path = path;
        const LeftoverSafetyEnvironment environment = readLeftoverSafetyEnvironment();
        return LeftoverSafetyRules::allowsOnMachine(item, environment, *m_files);
    }

    std::shared_ptr<FaultyFileLayer> m_files = std::make_shared<FaultyFileLayer>();
};

TEST_F(LeftoverSafetyOnMachineTest, OtherSpellingsOfAProtectedFolderAreRefused)
{
    const PathCase cases[] = {
        // Refused by text already.
        { "C:\\Users\\Bob\\Documents\\Acme", false },
        // Through the legacy junction and the 8.3 names: refused once followed.
        { "C:\\Users\\Bob\\My Documents\\Acme", false },
        { "C:\\Users\\Bob\\My Documents", false },
        { "C:\\Users\\Bob\\DOCUME~1\\Acme", false },
        { "C:\\PROGRA~1", false },
        { "C:\\PROGRA~1\\Common Files\\Acme", false },
        // A link inside an allowed folder that leads into Documents.
        { "C:\\Users\\Bob\\AppData\\Roaming\\Acme\\Projects", false },
        { "C:\\Users\\Bob\\AppData\\Roaming\\Vendor", false },
        { "C:\\Acme\\Windows\\Temp\\x", false },
        // A link that leads nowhere cannot be resolved.
        { "C:\\Acme\\Dangling", false },
        { "C:\\Acme\\Dangling\\x", false },
        // A drive the machine does not have: nothing exists to resolve.
        { "Q:\\Acme", false },
        // Real leftovers, existing or not.
        { "C:\\Users\\Bob\\AppData\\Roaming\\Acme", true },
        { "C:\\Program Files\\Acme", true },
        { "C:\\PROGRA~1\\Acme", true },
        { "C:\\Program Files\\Acme [x64]*", true },
        { "C:\\Program Files\\Gone\\deeper\\still", true },
        { "C:\\Acme\\Settings", true },
        { "D:\\Games\\Acme", true },
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(allowed(QString::fromUtf8(c.path)), c.allowed) << c.path;
    }
    EXPECT_TRUE(exists(QStringLiteral("C:\\Users\\Bob\\Documents\\thesis.docx")));
}

TEST_F(LeftoverSafetyOnMachineTest, ShortcutsAreFollowedTooAndRegistryKeysAreNotLookedUp)
{
    put(QStringLiteral("C:\\Users\\Bob\\Desktop\\Acme.lnk"));
    // A "shortcut" that is a link to the user's own file.
    makeLink(QStringLiteral("C:\\Users\\Bob\\Desktop\\Thesis.lnk"), QStringLiteral("C:\\Users\\Bob\\Documents\\thesis.docx"));
    EXPECT_TRUE(allowed(QStringLiteral("C:\\Users\\Bob\\Desktop\\Acme.lnk"), LeftoverType::brokenShortcut));
    EXPECT_TRUE(allowed(QStringLiteral("C:\\Users\\Bob\\Desktop\\Gone.lnk"), LeftoverType::brokenShortcut));
    EXPECT_FALSE(allowed(QStringLiteral("C:\\Users\\Bob\\Desktop\\Thesis.lnk"), LeftoverType::brokenShortcut));

    const int before = m_files->calls().size();
    EXPECT_TRUE(allowed(QStringLiteral("HKCU:\\Software\\Acme"), LeftoverType::registryKey));
    EXPECT_EQ(m_files->calls().size(), before);
}

TEST_F(LeftoverSafetyOnMachineTest, APathThatCannotBeResolvedIsRefused)
{
    const QString path = QStringLiteral("C:\\Program Files\\Acme");
    ASSERT_TRUE(allowed(path));
    m_files->inject(FileFault(FileOperation::finalPath, win32::fileError::accessDenied, QStringLiteral("Acme")));
    EXPECT_FALSE(allowed(path));
    m_files->inject(FileFault(FileOperation::status, win32::fileError::accessDenied, QStringLiteral("Acme")));
    EXPECT_FALSE(allowed(path));
}

TEST_F(LeftoverSafetyOnMachineTest, ResolutionKeepsTheMissingNamesBelowTheExistingPart)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        { "C:\\PROGRA~1\\Acme\\bin\\tool.exe", QStringLiteral("C:\\Program Files\\Acme\\bin\\tool.exe") },
        { "c:/users/bob/my documents/new/file.txt", QStringLiteral("C:\\Users\\Bob\\Documents\\new\\file.txt") },
        { "C:\\Acme\\Dangling", std::nullopt },
        { "Q:\\x", std::nullopt },
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(resolveLeftoverPath(*m_files, QString::fromUtf8(path)), expected) << path;
    }
}

} // namespace

} // namespace brenvik
