#include "cleanup/move_path.h"

#include "system/file_layer_test_support.h"
#include "system/probe_errors.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::FaultyFileLayer;
using testing::FileFault;
using testing::kUserDocuments;

const QString kSource = QStringLiteral("C:\\Temp\\x");

class MovePathTest : public testing::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        put(kUserDocuments + QStringLiteral("\\cv.docx"), "CV");
        put(kSource + QStringLiteral("\\one.tmp"), "1");
        put(kSource + QStringLiteral("\\deep\\two.tmp"), "22");
        put(kSource + QStringLiteral("\\deep\\three.tmp"), "333");
        makeLink(kSource + QStringLiteral("\\deep\\docs"), kUserDocuments);
        makeFolder(QStringLiteral("D:\\Quarantine\\run"));
        makeFolder(QStringLiteral("C:\\Quarantine\\run"));
    }

    // The destination on the other volume; where this machine has no second
    // file system the rename fails as Windows fails it there.
    QString otherVolume(const QString& name)
    {
        if (!drivesOnTwoFileSystems()) {
            m_files.inject(FileFault(FileOperation::rename, win32::fileError::notSameDevice, kSource));
        }
        return QStringLiteral("D:\\Quarantine\\run\\") + name;
    }

    // The error number a move fails with; 0 when it succeeds.
    int move(const QString& source, const QString& destination, bool isFolder)
    {
        try {
            movePath(m_files, source, destination, isFolder);
            return 0;
        } catch (const FileSystemError& error) {
            return error.osErrorCode();
        }
    }

    const QStringList m_whole { QStringLiteral("deep/docs->"), QStringLiteral("deep/three.tmp=333"), QStringLiteral("deep/two.tmp=22"),
        QStringLiteral("one.tmp=1") };
    const QStringList m_copied { QStringLiteral("deep/three.tmp=333"), QStringLiteral("deep/two.tmp=22"), QStringLiteral("one.tmp=1") };
    FaultyFileLayer m_files;
};

TEST_F(MovePathTest, OnOneVolumeAFolderIsRenamedWithItsLinks)
{
    ASSERT_EQ(move(kSource, QStringLiteral("C:\\Quarantine\\run\\x"), true), 0);
    EXPECT_FALSE(exists(kSource));
    EXPECT_EQ(tree(QStringLiteral("C:\\Quarantine\\run\\x")), m_whole);
    EXPECT_EQ(tree(kUserDocuments), QStringList { QStringLiteral("cv.docx=CV") });
}

TEST_F(MovePathTest, AcrossVolumesAFolderIsCopiedWithoutItsLinksAndTheSourceDeleted)
{
    const QString destination = otherVolume(QStringLiteral("x"));
    ASSERT_EQ(move(kSource, destination, true), 0);
    EXPECT_EQ(tree(destination), m_copied);
    EXPECT_FALSE(exists(kSource));
    EXPECT_EQ(tree(kUserDocuments), QStringList { QStringLiteral("cv.docx=CV") }) << "the link's target is not deleted";
    EXPECT_TRUE(m_files.callsTouching(QStringLiteral("docs\\cv.docx")).isEmpty());
}

TEST_F(MovePathTest, AFullDiskDuringTheCopyRemovesThePartialCopy)
{
    const QString destination = otherVolume(QStringLiteral("x"));
    FileFault full(FileOperation::copyFile, win32::fileError::diskFull, kSource);
    full.afterBytes = 3;
    m_files.inject(full);
    EXPECT_EQ(move(kSource, destination, true), win32::fileError::diskFull);
    EXPECT_FALSE(exists(destination));
    EXPECT_EQ(tree(kSource), m_whole);
}

TEST_F(MovePathTest, ALockedFileDuringTheDeletePutsBackWhatWasDeletedAndRemovesTheCopy)
{
    const QString destination = otherVolume(QStringLiteral("x"));
    FileFault locked(FileOperation::removeFile, win32::fileError::sharingViolation, kSource);
    locked.after = 2;
    m_files.inject(locked);
    EXPECT_EQ(move(kSource, destination, true), win32::fileError::sharingViolation);
    // Every file is back; the link may have gone before the lock was met (as a link).
    QStringList files = tree(kSource);
    files.removeAll(QStringLiteral("deep/docs->"));
    EXPECT_EQ(files, m_copied);
    EXPECT_FALSE(exists(destination));
    EXPECT_EQ(tree(kUserDocuments), QStringList { QStringLiteral("cv.docx=CV") });
}

TEST_F(MovePathTest, WhenTheCopyBackFailsTooTheCopyStays)
{
    const QString destination = otherVolume(QStringLiteral("x"));
    FileFault locked(FileOperation::removeFile, win32::fileError::sharingViolation, kSource);
    locked.after = 2;
    m_files.inject(locked);
    m_files.inject(FileFault(FileOperation::copyFile, win32::fileError::accessDenied, destination));
    EXPECT_EQ(move(kSource, destination, true), win32::fileError::sharingViolation);
    EXPECT_EQ(tree(destination), m_copied);
}

TEST_F(MovePathTest, AFileAcrossVolumesWhoseDeleteFailsStaysAtItsSource)
{
    const QString destination = otherVolume(QStringLiteral("one.tmp"));
    m_files.inject(FileFault(FileOperation::removeFile, win32::fileError::lockViolation, kSource));
    EXPECT_EQ(move(kSource + QStringLiteral("\\one.tmp"), destination, false), win32::fileError::lockViolation);
    EXPECT_EQ(contents(kSource + QStringLiteral("\\one.tmp")), QByteArrayLiteral("1"));
    EXPECT_FALSE(exists(destination));
}

TEST_F(MovePathTest, ADestinationThatExistsIsNeverTouched)
{
    put(QStringLiteral("C:\\Quarantine\\run\\x\\mine.txt"), "mine");
    EXPECT_TRUE(win32::isAlreadyExistsError(move(kSource, QStringLiteral("C:\\Quarantine\\run\\x"), true)));
    EXPECT_EQ(tree(QStringLiteral("C:\\Quarantine\\run\\x")), QStringList { QStringLiteral("mine.txt=mine") });
    EXPECT_EQ(tree(kSource), m_whole);

    put(QStringLiteral("D:\\Quarantine\\run\\x\\mine.txt"), "mine");
    const QString destination = otherVolume(QStringLiteral("x"));
    EXPECT_TRUE(win32::isAlreadyExistsError(move(kSource, destination, true)));
    EXPECT_EQ(tree(destination), QStringList { QStringLiteral("mine.txt=mine") });
    EXPECT_EQ(tree(kSource), m_whole);
}

} // namespace
} // namespace brenvik
