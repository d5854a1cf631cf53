#include "cleanup/junk_scan_result.h"
#include "cleanup/junk_scan_walk.h"
#include "cleanup/quarantine_store.h"
#include "system/file_layer_test_support.h"
#include "system/file_tree.h"
#include "system/probe_errors.h"
#include "system/windows_path.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace brenvik {
namespace {

using testing::await;
using testing::FaultyFileLayer;
using testing::FileFault;
using testing::kUserTemp;
using testing::kUserDocuments;

const QString kItem = kUserTemp + QStringLiteral("\\x");
const QString kFileItem = kUserTemp + QStringLiteral("\\y.tmp");
const QString kRunName = QStringLiteral("2025-03-07T14-05-09-123456");

// What the files of an item hold: relative path → contents.
using Files = std::map<QString, QByteArray>;

const Files kItemFiles { { QStringLiteral("one.tmp"), "1" }, { QStringLiteral("deep\\two.tmp"), "22" },
    { QStringLiteral("deep\\deeper\\three.tmp"), "333" } };

// The quarantine on the other volume (D:) where this machine has a second file
// system; elsewhere renames of the items fail as they would across volumes.
class QuarantineFaultsTest : public testing::SandboxTest {
public:
    void SetUp() override
    {
        SandboxTest::SetUp();
        reset();
    }

    void reset()
    {
        Json environment = defaultEnvironment();
        environment["ProgramData"] = "D:\\ProgramData";
        setEnvironment(environment);
        std::filesystem::remove_all(local(QStringLiteral("C:\\Users")));
        std::filesystem::remove_all(local(QStringLiteral("C:\\ProgramData")));
        std::filesystem::remove_all(local(QStringLiteral("D:\\ProgramData")));
        for (const auto& [relative, bytes] : kItemFiles) {
            put(joinWindowsPath(kItem, relative), bytes);
        }
        put(kFileItem, "yyyy");
        put(kUserDocuments + QStringLiteral("\\thesis.docx"), "thesis");
        makeLink(kItem + QStringLiteral("\\deep\\docs"), kUserDocuments);
        m_files = std::make_shared<FaultyFileLayer>();
        if (!drivesOnTwoFileSystems()) {
            for (const QString& item : { kItem, kFileItem }) {
                FileFault device(FileOperation::rename, win32::fileError::notSameDevice, item);
                device.repeat = true;
                m_files->inject(device);
            }
        }
    }

    QuarantineStore store() const { return QuarantineStore(QuarantineContext { m_files, systemWindowsEnvironment(), &MicroTime::now }); }
    QString runFolder() const { return QStringLiteral("D:\\ProgramData\\Brenvik\\Quarantine\\") + kRunName; }

    QuarantineEntry entryFor(const QString& path, int position) const
    {
        return QuarantineEntry { QuarantineStore::quarantineStoredName(path, position), path, 6, path == kItem, QStringLiteral("userTemp") };
    }

    // Quarantines the folder item through the store; the move's error number, 0 on success.
    int quarantineFolder()
    {
        createFolders(*m_files, runFolder());
        try {
            await(store().quarantineItem(runFolder(), entryFor(kItem, 1)));
            return 0;
        } catch (const FileSystemError& error) {
            return error.osErrorCode();
        }
    }

    // Runs the crash helper over both items, dying at the given call; with
    // the quarantine on the items' own volume (C:) when asked.
    QProcess::ExitStatus crashAt(const QString& operation, const QString& pathPart, int after, bool sameVolume = false)
    {
        if (sameVolume) {
            Json environment = defaultEnvironment();
            environment["ProgramData"] = "C:\\ProgramData";
            setEnvironment(environment);
        }
        QProcess helper;
        QStringList arguments { kRunName, operation, pathPart, QString::number(after) };
        if (!sameVolume && !drivesOnTwoFileSystems()) {
            arguments.append(QStringLiteral("--other-device"));
        }
        helper.start(testing::binDir() + QStringLiteral("/quarantine-crash-helper"), arguments + QStringList { kItem, kFileItem });
        EXPECT_TRUE(helper.waitForFinished(60000));
        EXPECT_TRUE(helper.exitStatus() == QProcess::CrashExit || helper.exitCode() == 0) << helper.readAllStandardError().toStdString();
        return helper.exitStatus();
    }

    // The entries listed now, by original path.
    std::map<QString, std::pair<QuarantineRun, QuarantineEntry>> listedItems() const
    {
        std::map<QString, std::pair<QuarantineRun, QuarantineEntry>> listed;
        for (const QuarantineRun& run : await(QuarantineStore().listQuarantineRuns())) {
            for (const QuarantineEntry& entry : run.entries) {
                listed[entry.originalPath] = { run, entry };
            }
        }
        return listed;
    }

    // Every file of both items is at its source or in a listed entry, whole.
    void expectEveryFileAtItsSourceOrListed(const char* when) const
    {
        const auto listed = listedItems();
        const std::pair<QString, Files> items[] = { { kItem, kItemFiles }, { kFileItem, { { QString(), "yyyy" } } } };
        for (const auto& [item, files] : items) {
            for (const auto& [relative, bytes] : files) {
                const QString source = joinWindowsPath(item, relative);
                bool kept = exists(source) && contents(source) == bytes;
                const auto found = listed.find(item);
                if (!kept && found != listed.end()) {
                    const QString stored = joinWindowsPath(joinWindowsPath(found->second.first.path, found->second.second.storedName), relative);
                    kept = exists(stored) && contents(stored) == bytes;
                }
                EXPECT_TRUE(kept) << when << ": " << source.toStdString() << " is lost";
            }
        }
        EXPECT_EQ(contents(kUserDocuments + QStringLiteral("\\thesis.docx")), QByteArrayLiteral("thesis")) << when;
    }

    std::shared_ptr<FaultyFileLayer> m_files;
};

TEST_F(QuarantineFaultsTest, Table)
{
    struct Case {
        const char* name;
        std::function<void(QuarantineFaultsTest&)> check;
    };
    const Case cases[] = {
        { "a directory link inside Temp pointing at Documents: not offered; its target never changes in any mode",
            [](QuarantineFaultsTest& t) {
                t.makeLink(kUserTemp + QStringLiteral("\\docs"), kUserDocuments);
                const std::atomic<bool> cancel { false };
                const JunkScanContext context { t.m_files, systemWindowsEnvironment(), &MicroTime::now };
                const JunkScanResult scanned = buildJunkScanResult({ CleanCategoryId::userTemp },
                    scanJunkCategories({ QStringLiteral("userTemp") }, context, cancel, [](const QString&, int) {}));
                for (const CleanItem& item : scanned.categories[0].items) {
                    EXPECT_NE(item.path, kUserTemp + QStringLiteral("\\docs"));
                }
                EXPECT_EQ(t.quarantineFolder(), 0);
                removeTree(*t.m_files, kUserTemp);
                EXPECT_EQ(t.tree(kUserDocuments), QStringList { QStringLiteral("thesis.docx=thesis") });
            } },
        { "a link nested in a quarantined folder: the folder moves; its target is untouched, not copied, not deleted",
            [](QuarantineFaultsTest& t) {
                ASSERT_EQ(t.quarantineFolder(), 0);
                const QString stored = joinWindowsPath(t.runFolder(), t.entryFor(kItem, 1).storedName);
                EXPECT_EQ(t.tree(stored), (QStringList { QStringLiteral("deep/deeper/three.tmp=333"), QStringLiteral("deep/two.tmp=22"),
                                              QStringLiteral("one.tmp=1") }));
                EXPECT_FALSE(t.exists(kItem));
                EXPECT_EQ(t.tree(kUserDocuments), QStringList { QStringLiteral("thesis.docx=thesis") });
                EXPECT_TRUE(t.m_files->callsTouching(QStringLiteral("docs\\thesis.docx")).isEmpty());
            } },
        { "killed after the cross-volume copy, during the source delete: listed after restart, nothing lost",
            [](QuarantineFaultsTest& t) {
                EXPECT_EQ(t.crashAt(QStringLiteral("removeFile"), kItem, 1), QProcess::CrashExit);
                EXPECT_EQ(t.listedItems().count(kItem), 1u);
                t.expectEveryFileAtItsSourceOrListed("during the source delete");
            } },
        { "killed after a rename, before the audit line: listed after restart",
            [](QuarantineFaultsTest& t) {
                // The run writes its empty audit log first; the item's line is the second write.
                EXPECT_EQ(t.crashAt(QStringLiteral("writeFile"), QStringLiteral("audit.jsonl"), 1, true), QProcess::CrashExit);
                EXPECT_FALSE(t.exists(kItem)) << "renamed";
                EXPECT_EQ(t.listedItems().count(kItem), 1u);
                t.expectEveryFileAtItsSourceOrListed("before the audit line");
                // Restore all brings the item back byte for byte.
                const auto listed = t.listedItems();
                const auto& [run, entry] = listed.at(kItem);
                EXPECT_EQ(await(QuarantineStore().restoreQuarantineEntries(run, { entry })).restored, 1);
                for (const auto& [relative, bytes] : kItemFiles) {
                    EXPECT_EQ(t.contents(joinWindowsPath(kItem, relative)), bytes) << relative.toStdString();
                }
            } },
        { "disk full during the cross-volume copy: the partial copy goes, the source stays, the move fails",
            [](QuarantineFaultsTest& t) {
                FileFault full(FileOperation::copyFile, win32::fileError::diskFull, kItem);
                full.afterBytes = 2;
                t.m_files->inject(full);
                EXPECT_EQ(t.quarantineFolder(), win32::fileError::diskFull);
                EXPECT_FALSE(t.exists(joinWindowsPath(t.runFolder(), t.entryFor(kItem, 1).storedName)));
                EXPECT_EQ(t.tree(kItem).size(), 4);
                EXPECT_TRUE(t.listedItems().empty());
            } },
        { "one file locked during the source delete: deleted files come back, the copy goes, the move fails",
            [](QuarantineFaultsTest& t) {
                FileFault locked(FileOperation::removeFile, win32::fileError::sharingViolation, kItem);
                locked.after = 1;
                t.m_files->inject(locked);
                EXPECT_EQ(t.quarantineFolder(), win32::fileError::sharingViolation);
                QStringList files = t.tree(kItem);
                files.removeAll(QStringLiteral("deep/docs->"));
                EXPECT_EQ(files.size(), 3);
                EXPECT_FALSE(t.exists(joinWindowsPath(t.runFolder(), t.entryFor(kItem, 1).storedName)));
                t.expectEveryFileAtItsSourceOrListed("after a locked file");
            } },
        { "the copy-back fails too: the copy stays and is listed",
            [](QuarantineFaultsTest& t) {
                FileFault locked(FileOperation::removeFile, win32::fileError::sharingViolation, kItem);
                locked.after = 1;
                t.m_files->inject(locked);
                t.m_files->inject(FileFault(FileOperation::copyFile, win32::fileError::accessDenied, t.runFolder()));
                EXPECT_EQ(t.quarantineFolder(), win32::fileError::sharingViolation);
                await(t.store().writeRunManifest(t.runFolder(), {}));
                EXPECT_EQ(t.listedItems().count(kItem), 1u);
                t.expectEveryFileAtItsSourceOrListed("after a failed copy-back");
            } },
        { "disk full while the manifest is written: no truncated manifest, the run still listed",
            [](QuarantineFaultsTest& t) {
                ASSERT_EQ(t.quarantineFolder(), 0);
                FileFault full(FileOperation::writeFile, win32::fileError::diskFull, QStringLiteral("manifest.json"));
                full.afterBytes = 10;
                t.m_files->inject(full);
                await(t.store().writeRunManifest(t.runFolder(), { t.entryFor(kItem, 1) }));
                EXPECT_FALSE(t.exists(t.runFolder() + QStringLiteral("\\manifest.json")));
                EXPECT_FALSE(t.exists(t.runFolder() + QStringLiteral("\\manifest.json.tmp")));
                EXPECT_EQ(t.listedItems().count(kItem), 1u);
            } },
        { "stored names that leave the run folder: rejected, nothing moves",
            [](QuarantineFaultsTest& t) {
                t.put(t.runFolder() + QStringLiteral("\\a\\b"), "inner");
                t.put(QStringLiteral("D:\\ProgramData\\Brenvik\\x"), "outside");
                QuarantineRun run { t.runFolder(), MicroTime::now(), {} };
                for (const char* stored : { "..\\..\\x", "a/b", "C:x", "audit.jsonl" }) {
                    run.entries.push_back({ QString::fromUtf8(stored), kUserTemp + QStringLiteral("\\back"), 1, false, QStringLiteral("userTemp") });
                }
                EXPECT_EQ(await(t.store().restoreQuarantineEntries(run, run.entries)), (RestoreReport { 0, 0, 4, 0 }));
                EXPECT_FALSE(t.exists(kUserTemp + QStringLiteral("\\back")));
                EXPECT_EQ(t.contents(QStringLiteral("D:\\ProgramData\\Brenvik\\x")), QByteArrayLiteral("outside"));
                EXPECT_EQ(t.contents(t.runFolder() + QStringLiteral("\\a\\b")), QByteArrayLiteral("inner"));
            } },
        { "restore onto a recreated file, with its parent missing, with its grandparent missing",
            [](QuarantineFaultsTest& t) {
                const QString recreated = kUserTemp + QStringLiteral("\\r.tmp");
                const QString parentMissing = kUserTemp + QStringLiteral("\\p\\f.tmp");
                const QString grandparentMissing = kUserTemp + QStringLiteral("\\g\\p\\f.tmp");
                std::vector<QuarantineEntry> entries;
                for (const QString& path : { recreated, parentMissing, grandparentMissing }) {
                    entries.push_back(t.entryFor(path, static_cast<int>(entries.size()) + 1));
                    t.put(joinWindowsPath(t.runFolder(), entries.back().storedName), "stored");
                }
                t.put(recreated, "new");
                const QuarantineRun run { t.runFolder(), MicroTime::now(), entries };
                EXPECT_EQ(await(t.store().restoreQuarantineEntries(run, entries)), (RestoreReport { 1, 1, 0, 1 }));
                EXPECT_EQ(t.contents(recreated), QByteArrayLiteral("new"));
                EXPECT_EQ(t.contents(parentMissing), QByteArrayLiteral("stored"));
                EXPECT_FALSE(t.exists(kUserTemp + QStringLiteral("\\g")));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.check(*this);
    }
}

// A crash at any file call of a quarantining run: every file is at its
// source or in a listed entry afterwards.
TEST_F(QuarantineFaultsTest, ACrashAtAnyCallLosesNothing)
{
    const QString operations[] = { QStringLiteral("writeFile"), QStringLiteral("rename"), QStringLiteral("createFolder"),
        QStringLiteral("copyFile"), QStringLiteral("removeFile"), QStringLiteral("removeFolder"), QStringLiteral("removeLink") };
    for (const bool sameVolume : { false, true }) {
        for (const QString& operation : operations) {
            for (int after = 0; after < 6; ++after) {
                reset();
                crashAt(operation, QString(), after, sameVolume);
                const std::string when = operation.toStdString() + " #" + std::to_string(after + 1)
                    + (sameVolume ? " on one volume" : " across volumes");
                expectEveryFileAtItsSourceOrListed(when.c_str());
            }
        }
    }
}

} // namespace
} // namespace brenvik
