#include "cleanup/cleanup_run.h"

#include "cleanup/quarantine_names.h"
#include "data/app_database.h"
#include "system/file_layer_test_support.h"
#include "system/probe_errors.h"
#include "system/system_query_service.h"
#include "system/windows_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;
using testing::FaultyFileLayer;
using testing::FileFault;
using testing::kUserTemp;
using testing::kUserDocuments;

const QString kQuarantine = QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine");

CleanItem fileItem(const QString& path, std::int64_t size = 1)
{
    return CleanItem { CleanCategoryId::userTemp, path, size, false, std::nullopt };
}

CleanItem folderItem(const QString& path, std::int64_t size = 1)
{
    return CleanItem { CleanCategoryId::userTemp, path, size, true, std::nullopt };
}

class CleanupRunTest : public testing::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        m_files = std::make_shared<FaultyFileLayer>();
    }

    QuarantineContext context() const { return QuarantineContext { m_files, systemWindowsEnvironment(), &MicroTime::now }; }

    CleanupOutcome run(const std::vector<CleanItem>& items, bool quarantine, StopCheck stop = {})
    {
        m_progress.clear();
        return await(runCleanup({ kUserTemp }, std::int64_t { 1000 }, std::move(stop), items,
            [this](int position, int total) { m_progress.emplace_back(position, total); }, quarantine, context()));
    }

    // The run folders below the quarantine root.
    QStringList runFolders() const
    {
        return QDir(QString::fromStdString(local(kQuarantine).string())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // The audit lines of the only run folder, each without its "at".
    std::vector<Json> auditLines() const
    {
        const QStringList folders = runFolders();
        EXPECT_EQ(folders.size(), 1);
        if (folders.size() != 1) {
            return {};
        }
        const QByteArray text = contents(kQuarantine + QLatin1Char('\\') + folders.front() + QStringLiteral("\\audit.jsonl"));
        std::vector<Json> lines;
        for (const QByteArray& line : text.split('\n')) {
            if (!line.isEmpty()) {
                Json parsed = Json::parse(line.toStdString());
                EXPECT_TRUE(parsed.contains("at"));
                parsed.erase("at");
                lines.push_back(std::move(parsed));
            }
        }
        EXPECT_TRUE(text.isEmpty() || text.endsWith('\n'));
        return lines;
    }

    Json manifestEntries() const
    {
        const QStringList folders = runFolders();
        if (folders.size() != 1) {
            return Json();
        }
        return Json::parse(contents(kQuarantine + QLatin1Char('\\') + folders.front() + QStringLiteral("\\manifest.json")).toStdString())["entries"];
    }

    std::shared_ptr<FaultyFileLayer> m_files;
    std::vector<std::pair<int, int>> m_progress;
};

Json doneLine(const QString& path, std::int64_t size, bool quarantined)
{
    return Json { { "category", "userTemp" }, { "path", path.toStdString() }, { "size", size },
        { "action", quarantined ? "quarantined" : "deleted" } };
}

TEST_F(CleanupRunTest, AStopBeforeTheFirstItemTouchesNothing)
{
    for (const bool quarantine : { true, false }) {
        SCOPED_TRACE(quarantine);
        std::filesystem::remove_all(local(kQuarantine));
        put(kUserTemp + QStringLiteral("\\a.tmp"), "aa");
        const CleanupOutcome outcome = run({ fileItem(kUserTemp + QStringLiteral("\\a.tmp"), 2) }, quarantine, [] { return true; });
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.processedCount, 0);
        EXPECT_EQ(outcome.runFolder, std::nullopt);
        EXPECT_TRUE(m_progress.empty());
        EXPECT_EQ(contents(kUserTemp + QStringLiteral("\\a.tmp")), "aa");
        if (quarantine) {
            EXPECT_TRUE(auditLines().empty()) << "the audit log is there and empty";
            EXPECT_EQ(manifestEntries(), Json::array());
        } else {
            EXPECT_TRUE(runFolders().isEmpty()) << "a permanent run leaves no folder behind";
        }
    }
}

TEST_F(CleanupRunTest, EachItemIsMovedAsideWithItsAuditLineAndProgress)
{
    put(kUserTemp + QStringLiteral("\\one\\cache.bin"), "1111");
    put(kUserTemp + QStringLiteral("\\two\\cache.bin"), "22");
    put(kUserTemp + QStringLiteral("\\folder\\inner\\x.tmp"), "x");
    const std::vector<CleanItem> items { fileItem(kUserTemp + QStringLiteral("\\one\\cache.bin"), 4),
        fileItem(kUserTemp + QStringLiteral("\\two\\cache.bin"), 2), folderItem(kUserTemp + QStringLiteral("\\folder"), 1) };
    const CleanupOutcome outcome = run(items, true);

    EXPECT_EQ(outcome.processedCount, 3);
    EXPECT_EQ(outcome.quarantinedBytes, 7);
    EXPECT_EQ(outcome.deletedBytes, 0);
    EXPECT_TRUE(outcome.usedQuarantine);
    EXPECT_TRUE(outcome.skips.empty());
    ASSERT_TRUE(outcome.runFolder);
    EXPECT_EQ(*outcome.runFolder, kQuarantine + QLatin1Char('\\') + runFolders().front());
    EXPECT_EQ(m_progress, (std::vector<std::pair<int, int>> { { 1, 3 }, { 2, 3 }, { 3, 3 } }));
    EXPECT_EQ(auditLines(), (std::vector<Json> { doneLine(items[0].path, 4, true), doneLine(items[1].path, 2, true),
                                doneLine(items[2].path, 1, true) }));

    // Two items of the same name keep apart by their position.
    const Json entries = manifestEntries();
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0]["storedName"], quarantineStoredName(items[0].path, 1).toStdString());
    EXPECT_EQ(entries[1]["storedName"], quarantineStoredName(items[1].path, 2).toStdString());
    EXPECT_NE(entries[0]["storedName"], entries[1]["storedName"]);
    EXPECT_EQ(contents(*outcome.runFolder + QLatin1Char('\\') + QString::fromStdString(entries[0]["storedName"])), "1111");
    EXPECT_EQ(contents(*outcome.runFolder + QLatin1Char('\\') + QString::fromStdString(entries[1]["storedName"])), "22");
    EXPECT_EQ(entries[2]["isDirectory"], true);
    EXPECT_FALSE(exists(kUserTemp + QStringLiteral("\\folder")));
}

TEST_F(CleanupRunTest, FailuresAreSkipsWithTheirReasons)
{
    put(kUserTemp + QStringLiteral("\\locked.tmp"), "L");
    put(kUserTemp + QStringLiteral("\\denied.tmp"), "D");
    put(kUserTemp + QStringLiteral("\\fine.tmp"), "F");
    put(kUserDocuments + QStringLiteral("\\thesis.docx"), "thesis");
    // Windows refuses both the rename and the deletion of an open or protected file.
    for (const FileOperation operation : { FileOperation::rename, FileOperation::removeFile }) {
        FileFault locked(operation, 32, QStringLiteral("locked.tmp"));
        locked.repeat = true;
        m_files->inject(locked);
        FileFault denied(operation, 5, QStringLiteral("denied.tmp"));
        denied.repeat = true;
        m_files->inject(denied);
    }
    const std::vector<CleanItem> items {
        fileItem(kUserTemp + QStringLiteral("\\vanished.tmp")),
        fileItem(kUserTemp + QStringLiteral("\\locked.tmp")),
        // Its folder was re-pointed elsewhere since the scan.
        fileItem(kUserDocuments + QStringLiteral("\\thesis.docx")),
        fileItem(kUserTemp + QStringLiteral("\\denied.tmp")),
        fileItem(kUserTemp + QStringLiteral("\\fine.tmp"), 9),
    };
    const CleanupOutcome outcome = run(items, true);

    EXPECT_EQ(outcome.processedCount, 1);
    EXPECT_EQ(outcome.quarantinedBytes, 9);
    EXPECT_EQ(outcome.skips, (std::vector<std::pair<SkipReason, int>> { { SkipReason::vanished, 1 }, { SkipReason::locked, 1 },
                                 { SkipReason::notAllowed, 1 }, { SkipReason::permission, 1 } }));
    EXPECT_EQ(outcome.skippedTotal(), 4);
    EXPECT_EQ(m_progress.size(), 5U);
    EXPECT_EQ(contents(kUserTemp + QStringLiteral("\\locked.tmp")), "L");
    EXPECT_EQ(contents(kUserDocuments + QStringLiteral("\\thesis.docx")), "thesis");
    EXPECT_TRUE(m_files->callsTouching(QStringLiteral("Documents")).isEmpty()) << "no file operation outside the roots";

    const std::vector<Json> lines = auditLines();
    ASSERT_EQ(lines.size(), 5U);
    const char* reasons[] = { "vanished", "locked", "path_not_allowed", "permission" };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]["action"], "skipped") << i;
        EXPECT_EQ(lines[i]["reason"], reasons[i]) << i;
        EXPECT_EQ(lines[i]["path"], items[i].path.toStdString()) << i;
    }
    EXPECT_FALSE(lines[2].contains("error")) << "a refused item names no error";
    EXPECT_TRUE(lines[1]["error"].get<std::string>().find("32") != std::string::npos) << lines[1].dump();
    EXPECT_EQ(lines[4], doneLine(items[4].path, 9, true));
}

TEST_F(CleanupRunTest, APermanentRunOfThreeWithOneLocked)
{
    put(kUserTemp + QStringLiteral("\\a.tmp"), "a");
    put(kUserTemp + QStringLiteral("\\b\\inner.tmp"), "b");
    put(kUserTemp + QStringLiteral("\\c.tmp"), "c");
    m_files->inject(FileFault(FileOperation::removeFile, 32, QStringLiteral("inner.tmp")));
    const CleanupOutcome outcome = run({ fileItem(kUserTemp + QStringLiteral("\\a.tmp"), 100),
                                           folderItem(kUserTemp + QStringLiteral("\\b"), 200), fileItem(kUserTemp + QStringLiteral("\\c.tmp"), 300) },
        false);
    EXPECT_EQ(outcome.deletedBytes, 400);
    EXPECT_EQ(outcome.processedCount, 2);
    EXPECT_EQ(outcome.skips, (std::vector<std::pair<SkipReason, int>> { { SkipReason::locked, 1 } }));
    EXPECT_EQ(outcome.runFolder, std::nullopt);
    EXPECT_FALSE(outcome.usedQuarantine);
    EXPECT_TRUE(runFolders().isEmpty()) << "the audit log goes with its run folder";
    EXPECT_FALSE(exists(kUserTemp + QStringLiteral("\\a.tmp")));
    EXPECT_TRUE(exists(kUserTemp + QStringLiteral("\\b\\inner.tmp")));
    EXPECT_FALSE(exists(kUserTemp + QStringLiteral("\\c.tmp")));
}

TEST_F(CleanupRunTest, LinksAreNeverFollowedAndAnItemReplacedSinceTheScanIsLeftAlone)
{
    for (const bool quarantine : { true, false }) {
        SCOPED_TRACE(quarantine);
        std::filesystem::remove_all(local(kUserTemp));
        std::filesystem::remove_all(local(kQuarantine));
        put(kUserDocuments + QStringLiteral("\\thesis.docx"), "thesis");
        put(kUserDocuments + QStringLiteral("\\sub\\notes.txt"), "notes");
        put(kUserTemp + QStringLiteral("\\cache\\x.tmp"), "x");
        makeLink(kUserTemp + QStringLiteral("\\cache\\docs"), kUserDocuments);
        // Listed as a file and as a folder by the scan, links now.
        makeLink(kUserTemp + QStringLiteral("\\was-a-file.tmp"), kUserDocuments + QStringLiteral("\\thesis.docx"));
        makeLink(kUserTemp + QStringLiteral("\\was-a-folder"), kUserDocuments + QStringLiteral("\\sub"));
        // Listed as a folder, a file now.
        put(kUserTemp + QStringLiteral("\\now-a-file"), "f");
        const QStringList before = tree(kUserDocuments);

        const CleanupOutcome outcome = run({ folderItem(kUserTemp + QStringLiteral("\\cache")), fileItem(kUserTemp + QStringLiteral("\\was-a-file.tmp")),
                                               folderItem(kUserTemp + QStringLiteral("\\was-a-folder")),
                                               folderItem(kUserTemp + QStringLiteral("\\now-a-file")) },
            quarantine);
        EXPECT_EQ(outcome.processedCount, 1);
        EXPECT_EQ(outcome.skips, (std::vector<std::pair<SkipReason, int>> { { SkipReason::other, 3 } }));
        EXPECT_EQ(tree(kUserDocuments), before) << "every file of the link's target is unchanged";
        EXPECT_EQ(tree(kUserTemp),
            (QStringList { QStringLiteral("now-a-file=f"), QStringLiteral("was-a-file.tmp->"), QStringLiteral("was-a-folder->") }));
        EXPECT_FALSE(exists(kUserTemp + QStringLiteral("\\cache")));
    }
}

TEST_F(CleanupRunTest, ADiskFullInTheMiddleLeavesAManifestOfWhatMoved)
{
    put(kUserTemp + QStringLiteral("\\a.tmp"), "a");
    put(kUserTemp + QStringLiteral("\\b.tmp"), "b");
    put(kUserTemp + QStringLiteral("\\c.tmp"), "c");
    // The rename fails, and so does the copy it falls back to.
    m_files->inject(FileFault(FileOperation::rename, 112, QStringLiteral("b.tmp")));
    m_files->inject(FileFault(FileOperation::copyFile, 112, QStringLiteral("b.tmp")));
    const CleanupOutcome outcome = run(
        { fileItem(kUserTemp + QStringLiteral("\\a.tmp")), fileItem(kUserTemp + QStringLiteral("\\b.tmp")), fileItem(kUserTemp + QStringLiteral("\\c.tmp")) },
        true);
    EXPECT_EQ(outcome.skips, (std::vector<std::pair<SkipReason, int>> { { SkipReason::other, 1 } }));
    const Json entries = manifestEntries();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0]["originalPath"], (kUserTemp + QStringLiteral("\\a.tmp")).toStdString());
    EXPECT_EQ(entries[1]["originalPath"], (kUserTemp + QStringLiteral("\\c.tmp")).toStdString());
    EXPECT_EQ(contents(kUserTemp + QStringLiteral("\\b.tmp")), "b");
}

TEST_F(CleanupRunTest, ARunFolderThatCannotBeMadeFailsTheRun)
{
    put(kUserTemp + QStringLiteral("\\a.tmp"), "a");
    FileFault fault(FileOperation::writeFile, 112, QStringLiteral("audit.jsonl"));
    fault.repeat = true;
    m_files->inject(fault);
    EXPECT_THROW(run({ fileItem(kUserTemp + QStringLiteral("\\a.tmp")) }, true), FileSystemError);
    EXPECT_EQ(contents(kUserTemp + QStringLiteral("\\a.tmp")), "a");
}

TEST(CleanupOutcomeValues, FreedBytesFallBackToTheDeletedBytes)
{
    CleanupOutcome outcome;
    outcome.deletedBytes = 300;
    outcome.skips = { { SkipReason::locked, 2 }, { SkipReason::other, 1 } };
    EXPECT_EQ(outcome.skippedTotal(), 3);
    EXPECT_EQ(outcome.freedBytes(), 300);
    outcome.freeBytesBefore = 1000;
    EXPECT_EQ(outcome.freedBytes(), 300) << "no reading after";
    const CleanupOutcome lower = outcome.completed({ CleanCategoryId::userTemp }, std::int64_t { 900 });
    EXPECT_EQ(lower.measuredFreedBytes(), std::nullopt);
    EXPECT_EQ(lower.freedBytes(), 300);
    const CleanupOutcome higher = outcome.completed({ CleanCategoryId::userTemp, CleanCategoryId::browserCache }, std::int64_t { 1500 });
    EXPECT_EQ(higher.measuredFreedBytes(), 500);
    EXPECT_EQ(higher.freedBytes(), 500);
    EXPECT_EQ(higher.categories, (std::vector<CleanCategoryId> { CleanCategoryId::userTemp, CleanCategoryId::browserCache }));
    EXPECT_EQ(higher.completed({}, std::nullopt).freeBytesAfter, 1500) << "an unknown reading keeps the one there";
    EXPECT_EQ(auditReasonName(SkipReason::notAllowed), QStringLiteral("path_not_allowed"));
    EXPECT_EQ(auditReasonName(SkipReason::vanished), QStringLiteral("vanished"));
}

class FreeSpaceTest : public testing::SandboxTest { };

TEST_F(FreeSpaceTest, TheDriveOfTheWindowsFolderIsRead)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_LogicalDisk.json"),
        R"([{"DeviceID": "C:", "FreeSpace": 1000}, {"DeviceID": "D:", "FreeSpace": 2000}, {"DeviceID": "E:", "FreeSpace": 0},
            {"DeviceID": "F:", "FreeSpace": "plenty"}])");
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        { "C:\\WINDOWS", 1000 },
        { "d:\\Windows", 2000 },
        { "E:\\Windows", std::nullopt },
        { "F:\\Windows", std::nullopt },
        { "G:\\Windows", std::nullopt },
        { "\\\\server\\share", 1000 },
    };
    for (const auto& [root, expected] : cases) {
        SCOPED_TRACE(root);
        Json environment = defaultEnvironment();
        environment["SystemRoot"] = root;
        setEnvironment(environment);
        EXPECT_EQ(await(readSystemDriveFreeSpace(service)), expected);
    }
    const std::vector<Json> queries = recordedRequests("cim");
    ASSERT_EQ(queries.size(), 6U);
    EXPECT_NE(queries[1].dump().find("DeviceID='D:'"), std::string::npos) << queries[1].dump();
    EXPECT_NE(queries[5].dump().find("DeviceID='C:'"), std::string::npos) << queries[5].dump();

    writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_LogicalDisk.json"), R"([{"DeviceID": "C:"}])");
    setEnvironment(defaultEnvironment());
    EXPECT_EQ(await(readSystemDriveFreeSpace(service)), std::nullopt) << "no value";
    QFile::remove(profileFolder() + QStringLiteral("/cim/root/cimv2/Win32_LogicalDisk.json"));
    EXPECT_EQ(await(readSystemDriveFreeSpace(service)), std::nullopt) << "a failing query";
}

TEST(CleanupLog, TheRowIsWrittenAsTheRunEnded)
{
    QTemporaryDir folder;
    AppDatabase database(openAppDatabase(folder.path()));
    CleanupOutcome outcome;
    outcome.deletedBytes = 4096;
    outcome.processedCount = 3;
    outcome.skips = { { SkipReason::locked, 1 }, { SkipReason::vanished, 2 } };
    outcome.categories = { CleanCategoryId::userTemp, CleanCategoryId::browserCache };
    outcome.runFolder = QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine\\2025-03-07T14-05-09-123456");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    await(recordCleanupLog(database, outcome));
    outcome.runFolder.reset();
    outcome.freeBytesBefore = 100;
    outcome.freeBytesAfter = 700;
    outcome.categories = {};
    await(recordCleanupLog(database, outcome));
    await(database.close());

    AppDatabase reopened(openAppDatabase(folder.path()));
    const std::vector<Json> rows = await(reopened.run([](DatabaseConnection& c) {
        std::vector<Json> found;
        c.query("SELECT id, session_id, freed_bytes, deleted_count, skipped_count, categories_json, quarantine_dir, created_at "
                "FROM cleanup_logs ORDER BY rowid",
            {}, [&](const ResultRow& row) {
                found.push_back(Json { { "id", row.text(0).toStdString() }, { "sessionNull", row.isNull(1) },
                    { "freed", row.integer(2) }, { "deleted", row.integer(3) }, { "skipped", row.integer(4) },
                    { "categories", row.utf8(5) }, { "dir", row.optionalText(6).value_or(QStringLiteral("<null>")).toStdString() },
                    { "createdAt", row.dateTime(7).toMSecsSinceEpoch() } });
            });
        return found;
    }));
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0]["sessionNull"], true);
    EXPECT_EQ(rows[0]["freed"], 4096);
    EXPECT_EQ(rows[0]["deleted"], 3);
    EXPECT_EQ(rows[0]["skipped"], 3);
    EXPECT_EQ(rows[0]["categories"], R"(["userTemp","browserCache"])");
    EXPECT_EQ(rows[0]["dir"], "C:\\ProgramData\\Brenvik\\Quarantine\\2025-03-07T14-05-09-123456");
    EXPECT_GE(rows[0]["createdAt"].get<std::int64_t>(), before.toMSecsSinceEpoch());
    EXPECT_EQ(rows[1]["freed"], 600);
    EXPECT_EQ(rows[1]["categories"], "[]");
    EXPECT_EQ(rows[1]["dir"], "<null>");
    EXPECT_NE(rows[0]["id"], rows[1]["id"]);
    EXPECT_EQ(rows[0]["id"].get<std::string>().size(), 36U);
    await(reopened.close());
}

} // namespace
} // namespace brenvik
