#include "system/file_tree.h"

#include "system/file_layer_test_support.h"
#include "system/probe_errors.h"

#include <gtest/gtest.h>

#include <atomic>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::FaultyFileLayer;
using testing::FileFault;
using testing::SandboxTest;

class FileTreeTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        put(QStringLiteral("C:\\Users\\Omar\\Documents\\a.docx"), "A");
        put(QStringLiteral("C:\\Users\\Omar\\Documents\\b.docx"), "B");
        put(QStringLiteral("C:\\Temp\\x\\one.tmp"), "1");
        put(QStringLiteral("C:\\Temp\\x\\deep\\two.tmp"), "22");
        makeLink(QStringLiteral("C:\\Temp\\x\\deep\\docs"), QStringLiteral("C:\\Users\\Omar\\Documents"));
        makeLink(QStringLiteral("C:\\Temp\\x\\file-link"), QStringLiteral("C:\\Users\\Omar\\Documents\\a.docx"));
    }

    const QStringList m_documents { QStringLiteral("a.docx=A"), QStringLiteral("b.docx=B") };
    FaultyFileLayer m_files;
};

TEST_F(FileTreeTest, RemovingATreeDeletesLinksAsLinks)
{
    removeTree(m_files, QStringLiteral("C:\\Temp\\x"));
    EXPECT_FALSE(exists(QStringLiteral("C:\\Temp\\x")));
    EXPECT_EQ(tree(QStringLiteral("C:\\Users\\Omar\\Documents")), m_documents);
    EXPECT_TRUE(m_files.callsTouching(QStringLiteral("docs\\a.docx")).isEmpty()) << "never below the link";

    put(QStringLiteral("C:\\Temp\\y.tmp"));
    makeLink(QStringLiteral("C:\\Temp\\link"), QStringLiteral("C:\\Users\\Omar\\Documents"));
    removeTree(m_files, QStringLiteral("C:\\Temp\\link"));
    removeTree(m_files, QStringLiteral("C:\\Temp\\y.tmp"));
    EXPECT_EQ(tree(QStringLiteral("C:\\Temp")), QStringList());
    EXPECT_EQ(tree(QStringLiteral("C:\\Users\\Omar\\Documents")), m_documents);
    EXPECT_THROW(removeTree(m_files, QStringLiteral("C:\\Temp\\y.tmp")), PathNotFoundError);
}

TEST_F(FileTreeTest, ARemovalStopsAtTheFirstFailure)
{
    m_files.inject(FileFault { FileOperation::removeFile, 32, QStringLiteral("two.tmp") });
    try {
        removeTree(m_files, QStringLiteral("C:\\Temp\\x"));
        ADD_FAILURE() << "the locked file was deleted";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.osErrorCode(), 32);
    }
    EXPECT_EQ(contents(QStringLiteral("C:\\Temp\\x\\deep\\two.tmp")), QByteArrayLiteral("22"));
    EXPECT_TRUE(exists(QStringLiteral("C:\\Temp\\x")));
}

TEST_F(FileTreeTest, ACopiedTreeLeavesLinksOut)
{
    copyTree(m_files, QStringLiteral("C:\\Temp\\x"), QStringLiteral("D:\\Copy\\x"));
    EXPECT_EQ(tree(QStringLiteral("D:\\Copy\\x")), (QStringList { QStringLiteral("deep/two.tmp=22"), QStringLiteral("one.tmp=1") }));
    EXPECT_EQ(tree(QStringLiteral("C:\\Temp\\x")).size(), 4);
}

TEST_F(FileTreeTest, AFolderSizeCountsFilesOnlyAndStopsWhenCancelled)
{
    put(QStringLiteral("C:\\Users\\Omar\\Documents\\big.bin"), QByteArray(5000, 'b'));
    EXPECT_EQ(folderSize(m_files, QStringLiteral("C:\\Temp\\x")), 3u);
    const std::atomic<bool> cancelled { true };
    EXPECT_EQ(folderSize(m_files, QStringLiteral("C:\\Temp\\x"), &cancelled), std::nullopt);
    EXPECT_THROW(folderSize(m_files, QStringLiteral("C:\\Temp\\none")), PathNotFoundError);
}

TEST_F(FileTreeTest, AnAtomicWriteCutShortLeavesTheEarlierFile)
{
    const QString manifest = QStringLiteral("C:\\Temp\\manifest.json");
    writeFileAtomically(m_files, manifest, QByteArrayLiteral("first version"));
    EXPECT_EQ(contents(manifest), QByteArrayLiteral("first version"));

    FileFault full { FileOperation::writeFile, 112, QStringLiteral("manifest.json.tmp") };
    full.afterBytes = 5;
    m_files.inject(full);
    try {
        writeFileAtomically(m_files, manifest, QByteArrayLiteral("second, longer version"));
        ADD_FAILURE() << "the write succeeded on a full disk";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.osErrorCode(), 112);
    }
    EXPECT_EQ(contents(manifest), QByteArrayLiteral("first version"));
    EXPECT_FALSE(exists(QStringLiteral("C:\\Temp\\manifest.json.tmp")));
}

TEST_F(FileTreeTest, CreatingFoldersMakesEveryMissingLevel)
{
    createFolders(m_files, QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine"));
    EXPECT_TRUE(exists(QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine")));
    createFolders(m_files, QStringLiteral("C:\\ProgramData\\Brenvik\\Quarantine"));
    put(QStringLiteral("C:\\Blocked"));
    EXPECT_THROW(createFolders(m_files, QStringLiteral("C:\\Blocked\\Sub")), FileSystemError);
    // Through a link to a folder, as with a redirected ProgramData.
    createFolders(m_files, QStringLiteral("C:\\Temp\\x\\deep\\docs\\new"));
    EXPECT_TRUE(exists(QStringLiteral("C:\\Users\\Omar\\Documents\\new")));
}

TEST_F(FileTreeTest, TheDoubleFailsAfterNOperationsOrNBytes)
{
    FileFault third { FileOperation::copyFile, 5 };
    third.after = 2;
    m_files.inject(third);
    makeFolder(QStringLiteral("D:\\C"));
    m_files.copyFile(QStringLiteral("C:\\Temp\\x\\one.tmp"), QStringLiteral("D:\\C\\1"));
    m_files.copyFile(QStringLiteral("C:\\Temp\\x\\one.tmp"), QStringLiteral("D:\\C\\2"));
    EXPECT_THROW(m_files.copyFile(QStringLiteral("C:\\Temp\\x\\one.tmp"), QStringLiteral("D:\\C\\3")), FileSystemError);
    m_files.copyFile(QStringLiteral("C:\\Temp\\x\\one.tmp"), QStringLiteral("D:\\C\\4"));

    FileFault budget { FileOperation::copyFile, 112 };
    budget.afterBytes = 3;
    m_files.inject(budget);
    m_files.copyFile(QStringLiteral("C:\\Temp\\x\\deep\\two.tmp"), QStringLiteral("D:\\C\\5"));
    EXPECT_THROW(m_files.copyFile(QStringLiteral("C:\\Temp\\x\\deep\\two.tmp"), QStringLiteral("D:\\C\\6")), FileSystemError);
    // The copy that crossed the budget wrote what fitted, as a full disk leaves it.
    EXPECT_EQ(contents(QStringLiteral("D:\\C\\6")), QByteArrayLiteral("2"));
    EXPECT_EQ(tree(QStringLiteral("D:\\C")),
        (QStringList { QStringLiteral("1=1"), QStringLiteral("2=1"), QStringLiteral("4=1"), QStringLiteral("5=22"), QStringLiteral("6=2") }));
}

TEST_F(FileTreeTest, AJunctionShownByTheDoubleIsNeverEnteredAndRemovedAsALink)
{
    // Wine cannot make junctions: the double shows a real folder as one.
    makeFolder(QStringLiteral("C:\\Temp\\x\\junction"));
    put(QStringLiteral("C:\\Temp\\x\\junction\\target.docx"), "T");
    m_files.showAsJunction(QStringLiteral("C:\\Temp\\x\\junction"), QStringLiteral("C:\\Aside"));
    EXPECT_EQ(m_files.status(QStringLiteral("C:\\Temp\\x\\junction")).kind, FileKind::link);
    EXPECT_EQ(folderSize(m_files, QStringLiteral("C:\\Temp\\x")), 3u);
    copyTree(m_files, QStringLiteral("C:\\Temp\\x"), QStringLiteral("D:\\Copy"));
    EXPECT_FALSE(exists(QStringLiteral("D:\\Copy\\junction")));
    removeTree(m_files, QStringLiteral("C:\\Temp\\x"));
    EXPECT_FALSE(exists(QStringLiteral("C:\\Temp\\x")));
    EXPECT_TRUE(m_files.callsTouching(QStringLiteral("junction\\target.docx")).isEmpty()) << m_files.calls().join(u'\n').toStdString();
    EXPECT_EQ(contents(QStringLiteral("C:\\Aside\\target.docx")), QByteArrayLiteral("T"));
}

} // namespace
} // namespace brenvik
