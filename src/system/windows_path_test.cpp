#include "system/windows_path.h"

#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(WindowsPath, Normalize)
{
    const std::pair<const char*, const char*> cases[] = {
        { "C:\\Users\\Omar\\AppData\\Local\\Temp", "C:\\Users\\Omar\\AppData\\Local\\Temp" },
        { "C:/Users//Omar/./AppData\\Local\\", "C:\\Users\\Omar\\AppData\\Local" },
        { "C:\\Users\\Omar\\AppData\\Local\\Temp\\..\\..\\..\\..\\..\\Windows\\System32",
            "C:\\Windows\\System32" },
        { "C:\\..\\..\\x", "C:\\x" },
        { "C:\\", "C:\\" },
        { "c:/", "c:\\" },
        { "C:\\\\", "C:\\" },
        { "C:", "C:" },
        { "C:Temp\\..\\x", "C:x" },
        { "\\\\server\\share\\a\\..\\b\\", "\\\\server\\share\\b" },
        { "\\\\server\\share", "\\\\server\\share\\" },
        { "\\Windows\\.\\Temp", "\\Windows\\Temp" },
        { "a\\..\\..\\b", "..\\b" },
        { "a\\..", "." },
        { "", "" },
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(normalizeWindowsPath(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
    }
    EXPECT_EQ(windowsPathKey(QStringLiteral("C:/Users/OMAR/Temp/")), QStringLiteral("c:\\users\\omar\\temp"));
    EXPECT_EQ(windowsPathKey(QStringLiteral("D:\\Ärger\\Élan")), QStringLiteral("d:\\ärger\\élan"));
}

TEST(WindowsPath, SplitAndJoin)
{
    EXPECT_EQ(splitWindowsPath(QStringLiteral("C:\\Users\\\\a/b\\")),
        (QStringList { QStringLiteral("C:\\"), QStringLiteral("Users"), QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(splitWindowsPath(QStringLiteral("C:/x")), (QStringList { QStringLiteral("C:\\"), QStringLiteral("x") }));
    EXPECT_EQ(splitWindowsPath(QStringLiteral("brenvik_ps_1/x")), (QStringList { QStringLiteral("brenvik_ps_1"), QStringLiteral("x") }));
    EXPECT_EQ(splitWindowsPath(QString()), QStringList());

    EXPECT_EQ(joinWindowsPath(QStringLiteral("C:\\Users\\Omar"), QStringList { QStringLiteral("AppData"), QStringLiteral("Local") }),
        QStringLiteral("C:\\Users\\Omar\\AppData\\Local"));
    EXPECT_EQ(joinWindowsPath(QStringLiteral("C:\\"), QStringLiteral("Windows")), QStringLiteral("C:\\Windows"));
    EXPECT_EQ(joinWindowsPath(QStringLiteral("C:/Temp/"), QStringLiteral("x")), QStringLiteral("C:/Temp/x"));
    EXPECT_EQ(joinWindowsPath(QStringLiteral("C:\\Temp"), QStringList { QString(), QStringLiteral("x") }), QStringLiteral("C:\\Temp\\x"));
    EXPECT_EQ(joinWindowsPath(QString(), QStringLiteral("x")), QStringLiteral("x"));
}

TEST(WindowsPath, WithinARootOnlyAtASeparator)
{
    struct Case {
        const char* path;
        const char* root;
        bool within;
    };
    const Case cases[] = {
        { "C:\\Temp\\x.tmp", "C:\\Temp", true },
        { "C:\\Temp", "C:\\Temp", true },
        { "C:\\Temp2\\x.tmp", "C:\\Temp", false },
        { "C:\\Temp2", "C:\\Temp", false },
        { "c:/TEMP/X.TMP", "C:\\Temp\\", true },
        { "C:\\Temp\\..\\Windows\\System32", "C:\\Temp", false },
        { "C:\\Windows", "C:\\", true },
        { "D:\\Temp\\x", "C:\\Temp", false },
        { "C:\\Temp\\x", "", false },
        { "", "", false },
        { "C:\\Tem", "C:\\Temp", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWindowsPathWithin(QString::fromUtf8(c.path), QString::fromUtf8(c.root)), c.within) << c.path << " in " << c.root;
    }
    EXPECT_EQ(windowsPathBelow(QStringLiteral("C:\\Users\\A\\Temp\\Sub\\x.TMP"), QStringLiteral("c:/users/a/temp")),
        (QStringList { QStringLiteral("Sub"), QStringLiteral("x.TMP") }));
    EXPECT_EQ(windowsPathBelow(QStringLiteral("C:\\Temp"), QStringLiteral("C:\\Temp\\")), QStringList());
    EXPECT_EQ(windowsPathBelow(QStringLiteral("C:\\Other"), QStringLiteral("C:\\Temp")), std::nullopt);
}

TEST(WindowsPath, ParentAndFileName)
{
    EXPECT_EQ(windowsParentPath(QStringLiteral("C:\\a\\b\\")), QStringLiteral("C:\\a"));
    EXPECT_EQ(windowsParentPath(QStringLiteral("C:\\a")), QStringLiteral("C:\\"));
    EXPECT_EQ(windowsParentPath(QStringLiteral("C:\\")), std::nullopt);
    EXPECT_EQ(windowsParentPath(QStringLiteral("\\\\srv\\share\\x")), QStringLiteral("\\\\srv\\share\\"));
    EXPECT_EQ(windowsParentPath(QStringLiteral("a\\b")), QStringLiteral("a"));
    EXPECT_EQ(windowsParentPath(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(windowsParentPath(QString()), std::nullopt);

    EXPECT_EQ(windowsFileName(QStringLiteral("C:\\a\\b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(windowsFileName(QStringLiteral("C:/a/b/")), QStringLiteral("b"));
    EXPECT_EQ(windowsFileName(QStringLiteral("C:\\")), QString());
    EXPECT_EQ(windowsFileName(QStringLiteral("name")), QStringLiteral("name"));
}

} // namespace
} // namespace brenvik
