#include "cleanup/quarantine_store.h"

#include "cleanup/quarantine_audit.h"
#include "cleanup/quarantine_names.h"
#include "system/file_layer_test_support.h"
#include "system/file_tree.h"
#include "system/probe_errors.h"
#include "system/windows_path.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::FaultyFileLayer;
using testing::FileFault;
using testing::kUserTemp;
using testing::kUserDocuments;

const QString kQuarantineRoot = QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine");

MicroTime localTime(int hour, int minute, int second, int millisecond)
{
    return MicroTime::fromDateTime(QDateTime(QDate(2025, 3, 7), QTime(hour, minute, second, millisecond), Qt::LocalTime));
}

const MicroTime kRunTime = localTime(14, 5, 9, 123) + 456us;

class QuarantineStoreTest : public testing::SandboxTest {
public:
    QuarantineStore store() const
    {
        return QuarantineStore(QuarantineContext { m_files, systemWindowsEnvironment(), [this] { return m_now; } });
    }

    // A cleanup run's way of moving `paths` aside: journal and move, audit
    // line, manifest. The run folder is "run" below the root.
    QString quarantine(const QStringList& paths, const QString& runName = QStringLiteral("run")) const
    {
        const QuarantineStore quarantine = store();
        const QString runFolder = joinWindowsPath(quarantine.quarantineRootDirectory(), runName);
        createFolders(*m_files, runFolder);
        std::vector<QuarantineEntry> moved;
        for (int i = 0; i < paths.size(); ++i) {
            const FileStatus status = SystemFileLayer().status(paths[i]);
            const QuarantineEntry entry { QuarantineStore::quarantineStoredName(paths[i], i + 1), paths[i],
                static_cast<std::int64_t>(status.kind == FileKind::file ? status.sizeBytes : 1), status.kind == FileKind::folder,
                QStringLiteral("userTemp") };
            await(quarantine.quarantineItem(runFolder, entry));
            await(quarantine.appendAuditLine(runFolder, auditDoneLine(m_now, CleanCategoryId::userTemp, paths[i], entry.sizeBytes, true)));
            moved.push_back(entry);
        }
        await(quarantine.writeRunManifest(runFolder, moved));
        return runFolder;
    }

    std::vector<QuarantineRun> runs() const { return await(store().listQuarantineRuns()); }

    std::optional<QuarantineRun> run(const QString& runFolder) const
    {
        for (const QuarantineRun& listed : runs()) {
            if (listed.path == runFolder) {
                return listed;
            }
        }
        return std::nullopt;
    }

    void writeManifest(const QString& runFolder, const QByteArray& json) const
    {
        put(joinWindowsPath(runFolder, QLatin1String(kManifestFileName)), json);
    }

    std::shared_ptr<FaultyFileLayer> m_files = std::make_shared<FaultyFileLayer>();
    MicroTime m_now = kRunTime;
};

TEST_F(QuarantineStoreTest, TheRootFallsBackFromProgramDataToTheUsersFolderToTemp)
{
    EXPECT_EQ(store().quarantineRootDirectory(), kQuarantineRoot);
    EXPECT_TRUE(exists(kQuarantineRoot));

    m_files->inject(FileFault(FileOperation::createFolder, 5, QStringLiteral("C:\\ProgramData")));
    makeFolder(QStringLiteral("C:\\ProgramData"));
    std::filesystem::remove_all(local(QStringLiteral("C:\\ProgramData\\Brenvik")));
    EXPECT_EQ(store().quarantineRootDirectory(), QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Brenvik\\Quarantine"));

    Json environment = defaultEnvironment();
    environment.erase("ProgramData");
    environment.erase("LOCALAPPDATA");
    environment["TEMP"] = "D:\\Temp";
    setEnvironment(environment);
    EXPECT_EQ(store().quarantineRootDirectory(), QStringLiteral("D:\\Temp\\Brenvik\\Quarantine"));
    EXPECT_TRUE(exists(QStringLiteral("D:\\Temp\\Brenvik\\Quarantine")));

    environment.erase("TEMP");
    environment.erase("USERPROFILE");
    environment.erase("SystemRoot");
    environment.erase("windir");
    setEnvironment(environment);
    EXPECT_THROW(store().quarantineRootDirectory(), FileSystemError);
}

TEST_F(QuarantineStoreTest, ManifestAndAuditLogAreWrittenByteForByte)
{
    const QString runFolder = kQuarantineRoot + QStringLiteral("\\2025-03-07T14-05-09-123456");
    EXPECT_EQ(store().quarantineRunFolderName(), QStringLiteral("2025-03-07T14-05-09-123456"));
    makeFolder(runFolder);
    const std::vector<QuarantineEntry> entries {
        { QStringLiteral("000001_C_Users_Omar_AppData_Local_Temp_x.tmp"), kUserTemp + QStringLiteral("\\x.tmp"), 12, false,
            QStringLiteral("userTemp") },
        { QStringLiteral("000002_C_Users_Omar_AppData_Local_Temp_تقارير ‘٢٠٢٥’"), kUserTemp + QStringLiteral("\\تقارير ‘٢٠٢٥’"),
            4096, true, QStringLiteral("userTemp") },
    };
    await(store().writeRunManifest(runFolder, entries));
    EXPECT_EQ(contents(runFolder + QStringLiteral("\\manifest.json")),
        QStringLiteral(R"({"version":1,"createdAt":"2025-03-07T14:05:09.123456","entries":[)"
                       R"({"storedName":"000001_C_Users_Omar_AppData_Local_Temp_x.tmp","originalPath":"C:\\Users\\Omar\\AppData\\Local\\Temp\\x.tmp","sizeBytes":12,"isDirectory":false,"category":"userTemp"},)"
                       R"({"storedName":"000002_C_Users_Omar_AppData_Local_Temp_تقارير ‘٢٠٢٥’","originalPath":"C:\\Users\\Omar\\AppData\\Local\\Temp\\تقارير ‘٢٠٢٥’","sizeBytes":4096,"isDirectory":true,"category":"userTemp"}]})")
            .toUtf8());

    const QuarantineStore quarantine = store();
    await(quarantine.appendAuditLine(runFolder, auditRefusedLine(kRunTime, CleanCategoryId::userTemp, kUserDocuments + QStringLiteral("\\cv.docx"))));
    await(quarantine.appendAuditLine(runFolder,
        auditDoneLine(localTime(14, 5, 10, 0), CleanCategoryId::browserCache, QStringLiteral("C:\\Cache\\data_1"), 2048, true)));
    await(quarantine.appendAuditLine(runFolder,
        auditDoneLine(localTime(14, 5, 10, 5) + 7us, CleanCategoryId::windowsTemp, QStringLiteral("C:\\WINDOWS\\Temp\\a.log"), 5, false)));
    await(quarantine.appendAuditLine(runFolder,
        auditFailedLine(localTime(14, 5, 11, 999), CleanCategoryId::crashDumps, QStringLiteral("C:\\WINDOWS\\MEMORY.DMP"),
            QStringLiteral("locked"), QStringLiteral("Cannot delete the file 'C:\\WINDOWS\\MEMORY.DMP': in use (Windows error 32)"))));
    EXPECT_EQ(contents(runFolder + QStringLiteral("\\audit.jsonl")),
        QByteArrayLiteral(
            R"({"at":"2025-03-07T14:05:09.123456","category":"userTemp","path":"C:\\Users\\Omar\\Documents\\cv.docx","action":"skipped","reason":"path_not_allowed"})"
            "\n"
            R"({"at":"2025-03-07T14:05:10.000","category":"browserCache","path":"C:\\Cache\\data_1","size":2048,"action":"quarantined"})"
            "\n"
            R"({"at":"2025-03-07T14:05:10.005007","category":"windowsTemp","path":"C:\\WINDOWS\\Temp\\a.log","size":5,"action":"deleted"})"
            "\n"
            R"x({"at":"2025-03-07T14:05:11.999","category":"crashDumps","path":"C:\\WINDOWS\\MEMORY.DMP","action":"skipped","reason":"locked","error":"Cannot delete the file 'C:\\WINDOWS\\MEMORY.DMP': in use (Windows error 32)"})x"
            "\n"));
}

TEST_F(QuarantineStoreTest, RunsAreListedFromTheManifestElseTheAuditLogNewestFirst)
{
    put(kUserTemp + QStringLiteral("\\a.tmp"), "aaa");
    put(kUserTemp + QStringLiteral("\\sub\\b.tmp"), "bb");
    const QString first = quarantine({ kUserTemp + QStringLiteral("\\a.tmp"), kUserTemp + QStringLiteral("\\sub") }, QStringLiteral("first"));
    SystemFileLayer().setModified(first, kRunTime - 1h);

    // A manifest lost: two "quarantined" lines and a "skipped" one rebuild it.
    const QString rebuilt = kQuarantineRoot + QStringLiteral("\\rebuilt");
    put(rebuilt + QStringLiteral("\\000001_C_Users_Omar_AppData_Local_Temp_c.tmp"), "c");
    makeFolder(rebuilt + QStringLiteral("\\000003_C_Users_Omar_AppData_Local_Temp_d"));
    put(rebuilt + QStringLiteral("\\audit.jsonl"),
        R"({"at":"x","category":"userTemp","path":"C:\\Users\\Omar\\AppData\\Local\\Temp\\c.tmp","size":1,"action":"quarantined"}
{"at":"x","category":"userTemp","path":"C:\\Users\\Omar\\Documents","action":"skipped","reason":"path_not_allowed"}

{"at":"x","category":"windowsTemp","path":"C:\\Users\\Omar\\AppData\\Local\\Temp\\d","size":"9","action":"quarantined"}
{"at":"x","category":"userTemp","path":"C:\\Users\\Omar\\AppData\\Local\\Temp\\gone.tmp","size":4,"action":"quarantined"}
)");
    SystemFileLayer().setModified(rebuilt, kRunTime - 2h);

    // Not listed: a bad audit line and no manifest; an empty manifest; no entries at all.
    const QString badLine = kQuarantineRoot + QStringLiteral("\\bad-line");
    put(badLine + QStringLiteral("\\000001_C_Users_Omar_AppData_Local_Temp_e.tmp"), "e");
    put(badLine + QStringLiteral("\\audit.jsonl"),
        R"({"at":"x","category":"userTemp","path":"C:\\Users\\Omar\\AppData\\Local\\Temp\\e.tmp","size":1,"action":"quarantined"}
{"at":"x", truncated)");
    const QString emptyManifest = kQuarantineRoot + QStringLiteral("\\empty-manifest");
    put(emptyManifest + QStringLiteral("\\000001_C_Users_Omar_AppData_Local_Temp_f.tmp"), "f");
    writeManifest(emptyManifest, R"({"version":1,"createdAt":"x","entries":[]})");
    put(emptyManifest + QStringLiteral("\\audit.jsonl"),
        R"({"at":"x","category":"userTemp","path":"C:\\Users\\Omar\\AppData\\Local\\Temp\\f.tmp","size":1,"action":"quarantined"})");
    makeFolder(kQuarantineRoot + QStringLiteral("\\nothing"));
    put(kQuarantineRoot + QStringLiteral("\\stray.txt"));
    makeLink(kQuarantineRoot + QStringLiteral("\\linked-run"), first);

    const std::vector<QuarantineRun> listed = runs();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path, first);
    EXPECT_EQ(listed[0].createdAt, kRunTime - 1h);
    EXPECT_EQ(listed[0].itemCount(), 2);
    EXPECT_EQ(listed[0].totalBytes(), 4);
    EXPECT_EQ(listed[0].entries[1],
        (QuarantineEntry { QStringLiteral("000002_C_Users_Omar_AppData_Local_Temp_sub"), kUserTemp + QStringLiteral("\\sub"), 1, true,
            QStringLiteral("userTemp") }));
    EXPECT_EQ(listed[1].path, rebuilt);
    EXPECT_EQ(listed[1].entries,
        (std::vector<QuarantineEntry> { { QStringLiteral("000001_C_Users_Omar_AppData_Local_Temp_c.tmp"), kUserTemp + QStringLiteral("\\c.tmp"),
                                            1, false, QStringLiteral("userTemp") },
            { QStringLiteral("000003_C_Users_Omar_AppData_Local_Temp_d"), kUserTemp + QStringLiteral("\\d"), 0, true,
                QStringLiteral("windowsTemp") } }));
    EXPECT_TRUE(exists(badLine)) << "an unlisted run is never deleted but by the purge";

    // Not JSON: the audit log counts; wrong types: read leniently.
    writeManifest(rebuilt, "{ not json");
    EXPECT_EQ(run(rebuilt)->itemCount(), 2);
    writeManifest(rebuilt, R"({"entries":[7,{"storedName":"000001_C_Users_Omar_AppData_Local_Temp_c.tmp","originalPath":"C:\\c.tmp","sizeBytes":"12","isDirectory":"true"}]})");
    EXPECT_EQ(run(rebuilt)->entries,
        (std::vector<QuarantineEntry> { { QStringLiteral("000001_C_Users_Omar_AppData_Local_Temp_c.tmp"), QStringLiteral("C:\\c.tmp"), 12,
            false, QString() } }));
    writeManifest(rebuilt, R"([1, 2])");
    EXPECT_EQ(run(rebuilt)->itemCount(), 2);

    m_files->inject(FileFault(FileOperation::list, 5, kQuarantineRoot));
    EXPECT_TRUE(runs().empty());
    std::filesystem::remove_all(local(kQuarantineRoot));
    EXPECT_TRUE(await(store().listQuarantineRuns(kQuarantineRoot)).empty());
}

TEST_F(QuarantineStoreTest, RestoreCases)
{
    put(kUserTemp + QStringLiteral("\\a.tmp"), "A");
    put(kUserTemp + QStringLiteral("\\b.tmp"), "B");
    put(kUserTemp + QStringLiteral("\\sub\\c.tmp"), "C");
    put(kUserTemp + QStringLiteral("\\p\\d.tmp"), "D");
    put(kUserTemp + QStringLiteral("\\g\\p\\e.tmp"), "E");
    const QString runFolder = quarantine({ kUserTemp + QStringLiteral("\\a.tmp"), kUserTemp + QStringLiteral("\\b.tmp"),
        kUserTemp + QStringLiteral("\\sub"), kUserTemp + QStringLiteral("\\p\\d.tmp"), kUserTemp + QStringLiteral("\\g\\p\\e.tmp") });
    EXPECT_FALSE(exists(kUserTemp + QStringLiteral("\\a.tmp")));
    put(kUserTemp + QStringLiteral("\\b.tmp"), "recreated");
    std::filesystem::remove_all(local(kUserTemp + QStringLiteral("\\p")));
    std::filesystem::remove_all(local(kUserTemp + QStringLiteral("\\g")));
    const QuarantineRun listed = run(runFolder).value();

    const RestoreReport report = await(store().restoreQuarantineEntries(listed, listed.entries));
    EXPECT_EQ(report, (RestoreReport { 3, 1, 0, 1 }));
    EXPECT_EQ(contents(kUserTemp + QStringLiteral("\\a.tmp")), QByteArrayLiteral("A"));
    EXPECT_EQ(contents(kUserTemp + QStringLiteral("\\b.tmp")), QByteArrayLiteral("recreated")) << "nothing is overwritten";
    EXPECT_EQ(contents(kUserTemp + QStringLiteral("\\sub\\c.tmp")), QByteArrayLiteral("C"));
    EXPECT_EQ(contents(kUserTemp + QStringLiteral("\\p\\d.tmp")), QByteArrayLiteral("D")) << "the missing parent was made";
    EXPECT_FALSE(exists(kUserTemp + QStringLiteral("\\g"))) << "a missing grandparent is not";

    const QuarantineRun after = run(runFolder).value();
    EXPECT_EQ(after.itemCount(), 2) << "skipped and failed entries stay";
    const Json manifest = Json::parse(contents(runFolder + QStringLiteral("\\manifest.json")).toStdString());
    EXPECT_EQ(manifest["createdAt"], toStdString(listed.createdAt.toIsoLocalText()));

    std::filesystem::remove(local(kUserTemp + QStringLiteral("\\b.tmp")));
    makeFolder(kUserTemp + QStringLiteral("\\g\\p"));
    EXPECT_EQ(await(store().restoreQuarantineEntries(after, after.entries)), (RestoreReport { 2, 0, 0, 0 }));
    EXPECT_FALSE(run(runFolder).has_value()) << "a run with every entry restored is no longer listed";
    EXPECT_EQ(Json::parse(contents(runFolder + QStringLiteral("\\manifest.json")).toStdString())["entries"], Json::array());
    EXPECT_TRUE(exists(runFolder + QStringLiteral("\\audit.jsonl")));
}

TEST_F(QuarantineStoreTest, ARestoreNeverLeavesTheRunFolderOrWritesThroughALink)
{
    put(kUserDocuments + QStringLiteral("\\a.docx"), "thesis");
    const QString runFolder = kQuarantineRoot + QStringLiteral("\\run");
    put(runFolder + QStringLiteral("\\a\\b"), "inner");
    put(runFolder + QStringLiteral("\\000001_x"), "stored");
    put(runFolder + QStringLiteral("\\audit.jsonl"), "");
    const QString target = kUserTemp + QStringLiteral("\\restored.docx");
    QuarantineRun hostile { runFolder, kRunTime, {} };
    for (const char* stored : { "..\\..\\..\\..\\Users\\Omar\\Documents\\a.docx", "..\\..\\x", "a/b", "a\\b", "C:x", "audit.jsonl" }) {
        hostile.entries.push_back({ QString::fromUtf8(stored), target, 1, false, QStringLiteral("userTemp") });
    }
    // Outside every root of this moment.
    hostile.entries.push_back({ QStringLiteral("000001_x"), kUserDocuments + QStringLiteral("\\x"), 1, false, QStringLiteral("userTemp") });
    // Through a link below the Temp root, into Documents.
    makeLink(kUserTemp + QStringLiteral("\\docs"), kUserDocuments);
    hostile.entries.push_back({ QStringLiteral("000001_x"), kUserTemp + QStringLiteral("\\docs\\x"), 1, false, QStringLiteral("userTemp") });

    EXPECT_EQ(await(store().restoreQuarantineEntries(hostile, hostile.entries)), (RestoreReport { 0, 0, 8, 0 }));
    EXPECT_EQ(contents(kUserDocuments + QStringLiteral("\\a.docx")), QByteArrayLiteral("thesis"));
    EXPECT_FALSE(exists(target));
    EXPECT_FALSE(exists(kUserDocuments + QStringLiteral("\\x")));
    EXPECT_EQ(tree(runFolder),
        (QStringList { QStringLiteral("000001_x=stored"), QStringLiteral("a/b=inner"), QStringLiteral("audit.jsonl=") }));
    EXPECT_TRUE(m_files->callsTouching(QStringLiteral("Documents\\a.docx")).isEmpty());
}

TEST_F(QuarantineStoreTest, DeletingAndEmptyingTakeListedRunsOnlyAndNeverFollowLinks)
{
    put(kUserDocuments + QStringLiteral("\\cv.docx"), "CV");
    put(kUserTemp + QStringLiteral("\\a.tmp"));
    put(kUserTemp + QStringLiteral("\\b.tmp"));
    const QString one = quarantine({ kUserTemp + QStringLiteral("\\a.tmp") }, QStringLiteral("one"));
    const QString two = quarantine({ kUserTemp + QStringLiteral("\\b.tmp") }, QStringLiteral("two"));
    makeLink(one + QStringLiteral("\\000001_C_Users_Omar_AppData_Local_Temp_a.tmp_docs"), kUserDocuments);
    const QString unlisted = kQuarantineRoot + QStringLiteral("\\unlisted");
    put(unlisted + QStringLiteral("\\audit.jsonl"), "");
    writeManifest(unlisted, R"({"version":1,"createdAt":"x","entries":[]})");

    EXPECT_TRUE(await(store().deleteQuarantineRun(run(one).value())));
    EXPECT_FALSE(exists(one));
    EXPECT_EQ(tree(kUserDocuments), QStringList { QStringLiteral("cv.docx=CV") });
    EXPECT_FALSE(await(store().deleteQuarantineRun(QuarantineRun { one, kRunTime, {} })));

    EXPECT_EQ(await(store().emptyQuarantine()), 1);
    EXPECT_FALSE(exists(two));
    EXPECT_TRUE(exists(unlisted));
}

TEST_F(QuarantineStoreTest, ThePurgeTakesFoldersOlderThanSevenDaysToTheMicrosecond)
{
    SystemFileLayer files;
    const auto folder = [&](const QString& name, MicroTime modified) {
        const QString path = kQuarantineRoot + QLatin1Char('\\') + name;
        put(path + QStringLiteral("\\audit.jsonl"), "");
        files.setModified(path, modified);
        return path;
    };
    const QString exactly = folder(QStringLiteral("exactly"), kRunTime - kQuarantineKeep);
    const QString older = folder(QStringLiteral("older"), kRunTime - kQuarantineKeep - 1us);
    const QString newer = folder(QStringLiteral("newer"), kRunTime - 1h);
    put(kQuarantineRoot + QStringLiteral("\\old-file.txt"));
    files.setModified(kQuarantineRoot + QStringLiteral("\\old-file.txt"), kRunTime - 30 * 24h);

    EXPECT_EQ(await(store().purgeExpiredQuarantineRuns()), 1);
    EXPECT_TRUE(exists(exactly));
    EXPECT_FALSE(exists(older));
    EXPECT_TRUE(exists(newer));
    EXPECT_TRUE(exists(kQuarantineRoot + QStringLiteral("\\old-file.txt")));

    const QString locked = folder(QStringLiteral("locked"), kRunTime - 8 * 24h);
    const QString other = folder(QStringLiteral("other"), kRunTime - 9 * 24h);
    m_files->inject(FileFault(FileOperation::removeFile, 32, QStringLiteral("locked")));
    EXPECT_EQ(await(store().purgeExpiredQuarantineRuns()), 1) << "a folder that cannot be deleted is passed over";
    EXPECT_TRUE(exists(locked));
    EXPECT_FALSE(exists(other));
}

TEST_F(QuarantineStoreTest, AnAuditOnlyRunFolderIsRemoved)
{
    const QString auditOnly = kQuarantineRoot + QStringLiteral("\\audit-only");
    put(auditOnly + QStringLiteral("\\audit.jsonl"), "{}\n");
    const QString withItem = kQuarantineRoot + QStringLiteral("\\with-item");
    put(withItem + QStringLiteral("\\audit.jsonl"), "{}\n");
    put(withItem + QStringLiteral("\\000001_x"));
    await(store().removeAuditOnlyRunFolder(auditOnly));
    await(store().removeAuditOnlyRunFolder(withItem));
    await(store().removeAuditOnlyRunFolder(kQuarantineRoot + QStringLiteral("\\missing")));
    EXPECT_FALSE(exists(auditOnly));
    EXPECT_TRUE(exists(withItem));
}

} // namespace
} // namespace brenvik
