#include "rescue/rescue_package.h"
#include "system/file_layer_test_support.h"
#include "system/probe_errors.h"
#include "testing/test_support.h"

#include <QFile>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::StringLiterals;
using testing::await;
using testing::FaultyFileLayer;
using testing::FileFault;
using testing::SandboxTest;

QByteArray golden(const QString& name)
{
    QFile file(testing::sourceDir() + u"/src/rescue/testdata/package/"_s + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

const QDateTime kWritten(QDate(2026, 5, 14), QTime(9, 37, 12, 345));

const AppLocalizations& english()
{
    return lookupAppLocalizations(QLocale(u"en"_s));
}

RescueInventory fullInventory()
{
    RescueInventory inventory;
    inventory.machineName = u"DESKTOP-7Q2K"_s;
    inventory.userName = u"Omar"_s;
    inventory.osCaption = u"Microsoft Windows 11 Pro"_s;
    inventory.windowsKey = u"ABCDE-FGHIJ-KLMNO-PQRST-VWXYZ"_s;
    inventory.windowsKeySource = u"bios"_s;
    inventory.officeVersion = u"2021"_s;
    inventory.officeProducts = { u"Office Professional Plus 2021"_s, u"Visio Standard 2021"_s };
    inventory.wifiNames = { u"Home"_s, u"Cafe"_s };
    inventory.driverCount = 12;
    inventory.browsers
        = { { u"Chrome"_s, u"Default"_s, u"C:\\Users\\Omar\\AppData\\Local\\Google\\Chrome\\User Data\\Default"_s },
              { u"Chrome"_s, u"Profile 1"_s, u"C:\\Users\\Omar\\AppData\\Local\\Google\\Chrome\\User Data\\Profile 1"_s } };
    return inventory;
}

RescueInventory officePcWithoutKeys()
{
    RescueInventory inventory;
    inventory.machineName = u"OFFICE-PC"_s;
    inventory.userName = u"Sara"_s;
    return inventory;
}

TEST(RescuePackageDocs, ManifestsMatchTheirGoldenFilesByteForByte)
{
    const RescueStepResults fullRun {
        { RescueStepId::wifi, { true, 2, std::nullopt, std::nullopt } },
        { RescueStepId::drivers, { false, 0, u"No third-party drivers were exported"_s, std::nullopt } },
        { RescueStepId::apps, { true, 5, std::nullopt, std::nullopt } },
        { RescueStepId::docs, { true, 3, std::nullopt, std::nullopt } },
    };
    EXPECT_EQ(buildRescueManifest(fullInventory(), fullRun, true, kWritten), golden(u"manifest_full.json"_s));

    const RescueStepResults wifiOnly { { RescueStepId::wifi, { true, 3, std::nullopt, u"a warning"_s } } };
    EXPECT_EQ(buildRescueManifest(RescueInventory {}, wifiOnly, false, kWritten), golden(u"manifest_wifi_only.json"_s));
}

TEST(RescuePackageDocs, KeysReportWithAndWithoutKeyAndOffice)
{
    EXPECT_EQ(buildKeysReport(fullInventory(), kWritten, english()), golden(u"keys_full.txt"_s));
    EXPECT_EQ(buildKeysReport(officePcWithoutKeys(), kWritten, english()), golden(u"keys_none.txt"_s));

    // A key found under a source without a label, and Office without a version.
    RescueInventory unlabelled = fullInventory();
    unlabelled.windowsKeySource = u"BIOS"_s;
    unlabelled.officeVersion.clear();
    const QString text = QString::fromUtf8(buildKeysReport(unlabelled, kWritten, english()));
    EXPECT_TRUE(text.contains(u"\n\nWindows key:\nABCDE-FGHIJ-KLMNO-PQRST-VWXYZ\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\nInstalled Office products:\n  Office Professional Plus 2021, Visio Standard 2021\n"_s));

    // A key one character short is not a key.
    RescueInventory shortKey = fullInventory();
    shortKey.windowsKey = u"ABCDE-FGHIJ-KLMNO-PQRST-VWXY"_s;
    EXPECT_TRUE(QString::fromUtf8(buildKeysReport(shortKey, kWritten, english())).contains(u"Windows key: not found\n"_s));
}

TEST(RescuePackageDocs, ReadmeOfARunThatSavedOnlyWifi)
{
    const RescueStepResults wifiOnly {
        { RescueStepId::wifi,
            { true, 3, std::nullopt,
                u"1 secured network was exported without its password (Guest) — save again as administrator or write them down before formatting."_s } }
    };
    EXPECT_EQ(buildReadme(officePcWithoutKeys(), wifiOnly, kWritten, english()), golden(u"readme_wifi_only.txt"_s));
}

TEST(RescuePackageDocs, ReadmeRowsAndRestoreSteps)
{
    const RescueStepResults results {
        { RescueStepId::wifi, { false, 0, u"Exporting passwords requires administrator rights"_s, std::nullopt } },
        { RescueStepId::drivers, { true, 40, std::nullopt, u"first warning\nsecond warning"_s } },
        { RescueStepId::browsers, { false, 0, std::nullopt, std::nullopt } },
        { RescueStepId::apps, { true, 0, std::nullopt, std::nullopt } },
    };
    const QString text = QString::fromUtf8(buildReadme(fullInventory(), results, kWritten, english()));
    const QString expectedRows = u"Folder contents:\n"
                                 "  - Wi-Fi networks and passwords: failed ✗ Exporting passwords requires administrator rights\n"
                                 "  - Third-party drivers: done ✓\n"
                                 "      ⚠ first warning\n"
                                 "      ⚠ second warning\n"
                                 "  - Browser bookmarks: failed ✗ \n"
                                 "  - Installed programs list: done ✓\n"
                                 "  - Keys and final report: —\n"
                                 "System"_s;
    EXPECT_TRUE(text.contains(expectedRows.chopped(6))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Machine: DESKTOP-7Q2K\nSystem : Microsoft Windows 11 Pro\n"_s));
    EXPECT_FALSE(text.contains(u"\n1) "_s)) << "the failed Wi-Fi step has no restore line";
    EXPECT_TRUE(text.contains(u"\n\n2) "_s));
    EXPECT_FALSE(text.contains(u"\n3) "_s));
    EXPECT_TRUE(text.contains(u"\n\n4) Programs: the list is in apps.csv — install them manually or via winget.\n\n"_s));
    EXPECT_TRUE(text.contains(u"\n5) Keys: see keys.txt — and delete it when done!\n\nSecurity notice"_s));
}

TEST(RescuePackageDocs, ArabicTextsAreUsedInArabic)
{
    const AppLocalizations& arabic = lookupAppLocalizations(QLocale(u"ar"_s));
    const QString keys = QString::fromUtf8(buildKeysReport(fullInventory(), kWritten, arabic));
    EXPECT_TRUE(keys.startsWith(arabic.rescueKeysTitle() + u'\n'));
    EXPECT_TRUE(keys.contains(arabic.rescueKeysWindowsKeyFrom().arg(arabic.rescueKeySourceBios())));
    EXPECT_NE(arabic.rescueKeysTitle(), english().rescueKeysTitle());
}

TEST(RescuePackageDocs, AppsCsvQuotesEveryFieldAndCountsItsLines)
{
    const Json reply = Json::parse(R"({"apps": [
        {"name": "  A \"B\" Tool  ", "version": "1.0", "publisher": "Acme"},
        {"name": "", "version": "2.0", "publisher": "Nobody"},
        {"name": "   ", "version": "2.0"},
        "not a program",
        {"name": "7-Zip", "version": 19.0, "publisher": null}
    ]})");
    const QByteArray csv = buildAppsCsv(reply);
    EXPECT_EQ(csv, golden(u"apps.csv"_s));
    EXPECT_EQ(appsCsvCount(csv), 2);
    EXPECT_EQ(buildAppsCsv(reply.at("apps")), csv) << "a bare array reads the same";

    for (const char* noPrograms : { R"({"apps": []})", "[]", R"("apps")", R"({"apps": "x"})", "null", "42" }) {
        SCOPED_TRACE(noPrograms);
        const QByteArray header = buildAppsCsv(Json::parse(noPrograms));
        EXPECT_EQ(header, "name,version,publisher\n"_ba);
        EXPECT_EQ(appsCsvCount(header), 0);
    }
    EXPECT_EQ(appsCsvCount(QByteArray()), 0);
}

TEST(RescuePackageDocs, FolderNameCarriesTheMinute)
{
    EXPECT_EQ(rescuePackageFolderName(kWritten), u"Brenvik_Rescue_20260514_0937"_s);
    EXPECT_EQ(rescuePackageFolderName(QDateTime(QDate(2026, 12, 1), QTime(23, 5))), u"Brenvik_Rescue_20261201_2305"_s);
}

class RescuePackageFolderTest : public SandboxTest {
protected:
    std::shared_ptr<FaultyFileLayer> m_files = std::make_shared<FaultyFileLayer>();
};

TEST_F(RescuePackageFolderTest, WritesTheThreeDocumentsWholeAndReplacesOlderOnes)
{
    const QString folder = u"D:\\Brenvik_Rescue_20260514_0937"_s;
    put(folder + u"\\keys.txt"_s, "an older, longer keys file from an earlier run");
    const RescueStepResults results { { RescueStepId::wifi, { true, 3, std::nullopt, std::nullopt } } };
    await(writeRescueDocs(m_files, folder, officePcWithoutKeys(), results, false, english()));

    EXPECT_TRUE(contents(folder + u"\\keys.txt"_s).startsWith("License keys — Brenvik rescue package\nMachine: OFFICE-PC"));
    EXPECT_TRUE(contents(folder + u"\\README.txt"_s).contains("  - Wi-Fi networks and passwords: done ✓\n"));
    const Json manifest = Json::parse(contents(folder + u"\\manifest.json"_s).toStdString());
    EXPECT_EQ(manifest.at("steps").dump(), R"({"wifi":{"ok":true,"count":3,"error":null}})");
    EXPECT_EQ(tree(folder).size(), 3);
    const QStringList writes = m_files->calls().filter(u"rename"_s);
    ASSERT_EQ(writes.size(), 3);
    EXPECT_TRUE(writes[0].contains(u"manifest.json"_s));
    EXPECT_TRUE(writes[1].contains(u"keys.txt"_s));
    EXPECT_TRUE(writes[2].contains(u"README.txt"_s));
}

TEST_F(RescuePackageFolderTest, AFailedWriteIsThrownAndLeavesNoHalfFile)
{
    const QString folder = u"D:\\pkg"_s;
    makeFolder(folder);
    FileFault full { FileOperation::writeFile, win32::fileError::diskFull, u"keys.txt"_s };
    full.afterBytes = 10;
    m_files->inject(full);
    EXPECT_THROW(await(writeRescueDocs(m_files, folder, fullInventory(), {}, false, english())), FileSystemError);
    EXPECT_EQ(tree(folder), QStringList { u"manifest.json="_s + QString::fromUtf8(contents(folder + u"\\manifest.json"_s)) });
}

struct PackageCase {
    const char* name;
    std::optional<QByteArray> manifest;
    QString machineName;
    std::optional<QDateTime> createdAt;
    std::optional<std::int64_t> expectedWifi;
    std::optional<std::int64_t> expectedDrivers;
    bool corrupt;
};

TEST_F(RescuePackageFolderTest, ReadsTheManifestLeniently)
{
    const PackageCase cases[] {
        { "a whole manifest",
            R"({"machineName": "DESKTOP-7Q2K", "createdAt": "2026-05-14T09:37:12.345",
              "steps": {"wifi": {"ok": true, "count": 3, "error": null}, "drivers": {"ok": true, "count": 4.0}}})"_ba,
            u"DESKTOP-7Q2K"_s, kWritten, 3, 4, false },
        { "[]", "[]"_ba, QString(), std::nullopt, std::nullopt, std::nullopt, true },
        { "not JSON", "{\"machineName\": "_ba, QString(), std::nullopt, std::nullopt, std::nullopt, true },
        { "empty file", ""_ba, QString(), std::nullopt, std::nullopt, std::nullopt, true },
        { "machine name not text", R"({"machineName": 7, "steps": {"wifi": {"count": 3}}})"_ba, QString(), std::nullopt,
            std::nullopt, std::nullopt, true },
        { "no steps", R"({"machineName": null, "createdAt": "yesterday"})"_ba, QString(), std::nullopt, std::nullopt,
            std::nullopt, false },
        { "steps null", R"({"machineName": "PC", "steps": null})"_ba, u"PC"_s, std::nullopt, std::nullopt, std::nullopt, false },
        { "steps a number", R"({"machineName": "PC", "steps": 5})"_ba, u"PC"_s, std::nullopt, std::nullopt, std::nullopt, true },
        { "counts -1 and text", R"({"steps": {"wifi": {"count": -1}, "drivers": {"count": "4"}}})"_ba, QString(), std::nullopt,
            std::nullopt, std::nullopt, false },
        { "step not an object", R"({"steps": {"wifi": 3, "drivers": {"count": 2.7}}})"_ba, QString(), std::nullopt, std::nullopt,
            2, false },
    };
    const QString folder = u"D:\\Brenvik_Rescue_20260514_0937"_s;
    put(folder + u"\\wifi\\a.xml"_s);
    put(folder + u"\\wifi\\b.XML.BVX"_s);
    put(folder + u"\\wifi\\c.txt"_s);
    put(folder + u"\\wifi\\sub\\d.xml"_s);
    put(folder + u"\\drivers\\one\\two\\three\\oem9.inf"_s);
    put(folder + u"\\drivers\\net\\oem1.INF.bvx"_s);
    put(folder + u"\\drivers\\net\\net.cat"_s);
    put(folder + u"\\drivers\\net\\oem1.inf.txt"_s);
    for (const PackageCase& c : cases) {
        SCOPED_TRACE(c.name);
        put(folder + u"\\manifest.json"_s, *c.manifest);
        const RescuePackageInfo info = await(readRescuePackage(m_files, folder));
        EXPECT_EQ(info.path, folder);
        EXPECT_EQ(info.machineName, c.machineName);
        EXPECT_EQ(info.createdAt, c.createdAt);
        EXPECT_EQ(info.expectedWifi, c.expectedWifi);
        EXPECT_EQ(info.expectedDrivers, c.expectedDrivers);
        EXPECT_EQ(info.manifestCorrupt, c.corrupt);
        EXPECT_EQ(info.wifiFilesReady, 2);
        EXPECT_EQ(info.driverFilesReady, 2);
    }
}

TEST_F(RescuePackageFolderTest, FolderErrorsNameTheFolder)
{
    const QString folder = u"D:\\Brenvik_Rescue_20260514_0937"_s;
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string message;
    };
    const Case cases[] {
        { "no folder", [] {}, "package folder not found" },
        { "no manifest beside wifi and drivers",
            [&] {
                put(folder + u"\\wifi\\a.xml"_s);
                put(folder + u"\\drivers\\x\\oem1.inf"_s);
            },
            "no manifest.json — not a Brenvik package folder" },
        { "manifest.json is a folder", [&] { makeFolder(folder + u"\\manifest.json"_s); },
            "no manifest.json — not a Brenvik package folder" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        try {
            await(readRescuePackage(m_files, folder));
            ADD_FAILURE() << "read";
        } catch (const RescuePackageError& error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.path(), folder);
        }
    }
}

TEST_F(RescuePackageFolderTest, EmptyPackageAndListingErrors)
{
    const QString folder = u"D:\\pkg"_s;
    put(folder + u"\\manifest.json"_s, "{}");
    const RescuePackageInfo empty = await(readRescuePackage(m_files, folder));
    EXPECT_EQ(empty.wifiFilesReady, 0);
    EXPECT_EQ(empty.driverFilesReady, 0);
    EXPECT_FALSE(empty.manifestCorrupt);

    put(folder + u"\\drivers\\locked\\oem1.inf"_s);
    m_files->inject(FileFault { FileOperation::list, win32::fileError::accessDenied, u"locked"_s });
    EXPECT_THROW(await(readRescuePackage(m_files, folder)), FileSystemError);
    put(folder + u"\\wifi\\a.xml"_s);
    m_files->inject(FileFault { FileOperation::list, win32::fileError::accessDenied, u"pkg\\wifi"_s });
    EXPECT_THROW(await(readRescuePackage(m_files, folder)), FileSystemError);
}

} // namespace
} // namespace brenvik
