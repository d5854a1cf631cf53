#include "cleanup/junk_scan_walk.h"

#include "cleanup/background_scan.h"
#include "cleanup/junk_scan_result.h"
#include "system/file_layer_test_support.h"
#include "system/windows_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::FaultyFileLayer;
using testing::FileFault;
using testing::kUserTemp;
using testing::kUserDocuments;

const QString kLocal = QStringLiteral("C:\\Users\\Omar\\AppData\\Local");
const QString kDownloads = QStringLiteral("C:\\Users\\Omar\\Downloads");
const MicroTime kWalkNow = MicroTime::fromMicrosecondsSinceEpoch(1'741'352'709'123'456);
const MicroTime kCutoff = kWalkNow - std::chrono::microseconds(7'776'000'000'000);

class JunkScanWalkTest : public testing::SandboxTest {
public:
    JunkScanContext context() const { return JunkScanContext { m_files, systemWindowsEnvironment(), [] { return kWalkNow; } }; }

    std::vector<Json> walk(CleanCategoryId category) const
    {
        const std::atomic<bool> cancel { false };
        return scanJunkCategories({ toString(category) }, context(), cancel, [](const QString&, int) {});
    }

    CategoryScanResult scan(CleanCategoryId category) const
    {
        return applyAvailability(buildJunkScanResult({ category }, walk(category)), true, {}).categories.at(0);
    }

    void touch(const QString& path, MicroTime time) const { SystemFileLayer().setModified(path, time); }

    std::shared_ptr<FaultyFileLayer> m_files = std::make_shared<FaultyFileLayer>();
};

QStringList names(const CategoryScanResult& result)
{
    QStringList names;
    for (const CleanItem& item : result.items) {
        names.append(windowsFileName(item.path));
    }
    names.sort();
    return names;
}

TEST_F(JunkScanWalkTest, EdgeCases)
{
    using Id = CleanCategoryId;
    using Reason = CategoryUnavailableReason;
    struct Case {
        const char* name;
        std::function<void(JunkScanWalkTest&)> setUp;
        Id category;
        QStringList items;
        std::optional<Reason> reason;
    };
    const Case cases[] = {
        { "an empty Temp is clean", [](auto& t) { t.makeFolder(kUserTemp); }, Id::userTemp, {}, std::nullopt },
        { "no Temp at all is not present", [](auto&) {}, Id::userTemp, {}, Reason::notPresent },
        { "no crash dumps anywhere", [](auto&) {}, Id::crashDumps, {}, Reason::notPresent },
        { "crash dumps in all three places",
            [](auto& t) {
                t.put(kLocal + QStringLiteral("\\CrashDumps\\app.exe.1234.dmp"));
                t.put(QStringLiteral("C:\\WINDOWS\\Minidump\\010124-01.dmp"));
                t.put(QStringLiteral("C:\\WINDOWS\\MEMORY.DMP"));
            },
            Id::crashDumps, { QStringLiteral("010124-01.dmp"), QStringLiteral("MEMORY.DMP"), QStringLiteral("app.exe.1234.dmp") },
            std::nullopt },
        { ".PF is listed, other prefetch files are not",
            [](auto& t) {
                t.put(QStringLiteral("C:\\WINDOWS\\Prefetch\\CHROME.EXE-1234ABCD.PF"));
                t.put(QStringLiteral("C:\\WINDOWS\\Prefetch\\svchost.exe-0001.pf"));
                t.put(QStringLiteral("C:\\WINDOWS\\Prefetch\\Layout.ini"));
                t.makeFolder(QStringLiteral("C:\\WINDOWS\\Prefetch\\ReadyBoot.pf"));
            },
            Id::prefetch, { QStringLiteral("CHROME.EXE-1234ABCD.PF"), QStringLiteral("svchost.exe-0001.pf") }, std::nullopt },
        { "thumbcache_ and iconcache_ are listed, Thumbcache_ is not",
            [](auto& t) {
                const QString explorer = kLocal + QStringLiteral("\\Microsoft\\Windows\\Explorer\\");
                t.put(explorer + QStringLiteral("thumbcache_256.db"));
                t.put(explorer + QStringLiteral("iconcache_16.db"));
                t.put(explorer + QStringLiteral("Thumbcache_32.db"));
                t.put(explorer + QStringLiteral("ExplorerStartupLog.etl"));
            },
            Id::thumbnailCache, { QStringLiteral("iconcache_16.db"), QStringLiteral("thumbcache_256.db") }, std::nullopt },
        { "the program's own folders are skipped",
            [](auto& t) {
                t.put(kUserTemp + QStringLiteral("\\brenvik_ps_a1b2\\c3.ps1"));
                t.put(kUserTemp + QStringLiteral("\\BRENVIK_battery.xml"));
                t.put(kUserTemp + QStringLiteral("\\a.tmp"));
            },
            Id::userTemp, { QStringLiteral("a.tmp") }, std::nullopt },
        { "an entry whose status fails is left out",
            [](auto& t) {
                t.put(kUserTemp + QStringLiteral("\\a.tmp"));
                t.put(kUserTemp + QStringLiteral("\\b.tmp"));
                t.m_files->inject(FileFault(FileOperation::status, 5, QStringLiteral("Temp\\b.tmp")));
            },
            Id::userTemp, { QStringLiteral("a.tmp") }, std::nullopt },
        { "a Temp that cannot be listed is access denied",
            [](auto& t) {
                t.put(kUserTemp + QStringLiteral("\\a.tmp"));
                t.m_files->inject(FileFault(FileOperation::list, 5, kUserTemp));
            },
            Id::userTemp, {}, Reason::accessDenied },
        { "a link to Documents inside Temp is not offered",
            [](auto& t) {
                t.put(kUserDocuments + QStringLiteral("\\thesis.docx"));
                t.makeLink(kUserTemp + QStringLiteral("\\docs"), kUserDocuments);
                t.makeLink(kUserTemp + QStringLiteral("\\thesis.docx"), kUserDocuments + QStringLiteral("\\thesis.docx"));
                t.put(kUserTemp + QStringLiteral("\\a.tmp"));
            },
            Id::userTemp, { QStringLiteral("a.tmp") }, std::nullopt },
        { "a folder named like a protected one is dropped by the rules",
            [](auto& t) { t.put(kUserTemp + QStringLiteral("\\Documents\\x.txt")); }, Id::userTemp, {}, std::nullopt },
        { "Downloads: at the cut-off listed, a second later not, desktop.ini never",
            [](auto& t) {
                t.put(kDownloads + QStringLiteral("\\old.zip"));
                t.touch(kDownloads + QStringLiteral("\\old.zip"), kCutoff);
                t.put(kDownloads + QStringLiteral("\\new.zip"));
                t.touch(kDownloads + QStringLiteral("\\new.zip"), kCutoff + 1s);
                t.put(kDownloads + QStringLiteral("\\DESKTOP.INI"));
                t.touch(kDownloads + QStringLiteral("\\DESKTOP.INI"), kCutoff - 24h);
                t.put(kDownloads + QStringLiteral("\\old folder\\x.iso"));
                t.touch(kDownloads + QStringLiteral("\\old folder"), kCutoff - 1s);
            },
            Id::oldDownloads, { QStringLiteral("old folder"), QStringLiteral("old.zip") }, std::nullopt },
        { "no USERPROFILE: no downloads",
            [](auto& t) {
                t.put(kDownloads + QStringLiteral("\\old.zip"));
                t.touch(kDownloads + QStringLiteral("\\old.zip"), kCutoff);
                Json environment = defaultEnvironment();
                environment.erase("USERPROFILE");
                t.setEnvironment(environment);
            },
            Id::oldDownloads, {}, Reason::notPresent },
        { "no SystemRoot: C:\\Windows",
            [](auto& t) {
                t.put(QStringLiteral("C:\\Windows\\Temp\\x.tmp"));
                Json environment = defaultEnvironment();
                environment.erase("SystemRoot");
                t.setEnvironment(environment);
            },
            Id::windowsTemp, { QStringLiteral("x.tmp") }, std::nullopt },
        { "an empty LOCALAPPDATA finds nothing",
            [](auto& t) {
                t.put(kUserTemp + QStringLiteral("\\a.tmp"));
                Json environment = defaultEnvironment();
                environment["LOCALAPPDATA"] = "";
                t.setEnvironment(environment);
            },
            Id::userTemp, {}, Reason::notPresent },
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(local(QStringLiteral("C:\\")));
        makeFolder(QStringLiteral("C:\\"));
        setEnvironment(defaultEnvironment());
        m_files = std::make_shared<FaultyFileLayer>();
        c.setUp(*this);
        const CategoryScanResult result = scan(c.category);
        EXPECT_EQ(names(result), c.items) << c.name;
        EXPECT_EQ(result.unavailableReason, c.reason) << c.name;
    }
}

TEST_F(JunkScanWalkTest, RecordsKeepTheirShapeAndFoldersCountTheFilesBelowThem)
{
    put(kUserTemp + QStringLiteral("\\sub\\one.bin"), "123");
    put(kUserTemp + QStringLiteral("\\sub\\deep\\two.bin"), "4567");
    put(kUserDocuments + QStringLiteral("\\big.bin"), QByteArray(100000, 'b'));
    makeLink(kUserTemp + QStringLiteral("\\sub\\docs"), kUserDocuments);
    touch(kUserTemp + QStringLiteral("\\sub"), MicroTime::fromMicrosecondsSinceEpoch(1'700'000'000'123'456));

    const std::vector<Json> records = walk(CleanCategoryId::userTemp);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dump(),
        R"({"kind":"root","category":"userTemp","path":"C:\\Users\\Omar\\AppData\\Local\\Temp","exists":true})");
    EXPECT_EQ(records[1].dump(),
        R"({"kind":"item","category":"userTemp","path":"C:\\Users\\Omar\\AppData\\Local\\Temp\\sub","size":7,"isDir":true,"mtime":1700000000123})");

    std::vector<std::pair<QString, int>> progress;
    const std::atomic<bool> cancel { false };
    const std::vector<Json> both = scanJunkCategories({ QStringLiteral("userTemp"), QStringLiteral("crashDumps") }, context(), cancel,
        [&](const QString& category, int count) { progress.emplace_back(category, count); });
    EXPECT_EQ(both.size(), 5u);
    EXPECT_EQ(progress, (std::vector<std::pair<QString, int>> { { QStringLiteral("userTemp"), 2 }, { QStringLiteral("crashDumps"), 3 } }));

    const JunkScanResult result = buildJunkScanResult({ CleanCategoryId::userTemp, CleanCategoryId::crashDumps }, both);
    ASSERT_EQ(result.categories.size(), 2u);
    const CleanItem& item = result.categories[0].items.at(0);
    EXPECT_EQ(item.sizeBytes, 7);
    EXPECT_TRUE(item.isDir);
    EXPECT_EQ(item.modified, QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::LocalTime));
    EXPECT_EQ(result.categories[1].unavailableReason, CategoryUnavailableReason::notPresent);
    EXPECT_EQ(result.roots.at(CleanCategoryId::crashDumps).size(), 3);
    EXPECT_TRUE(result.scannedAt.has_value());
}

TEST_F(JunkScanWalkTest, AnUnknownCategoryOrACancelEndsTheWalk)
{
    const std::atomic<bool> cancel { false };
    EXPECT_THROW(scanJunkCategories({ QStringLiteral("recycleBin") }, context(), cancel, [](const QString&, int) {}),
        std::invalid_argument);
    put(kUserTemp + QStringLiteral("\\a.tmp"));
    const std::atomic<bool> cancelled { true };
    EXPECT_THROW(scanJunkCategories({ QStringLiteral("userTemp") }, context(), cancelled, [](const QString&, int) {}), ScanCancelled);
}

} // namespace
} // namespace brenvik
