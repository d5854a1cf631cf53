#include "system/win32/file_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace brenvik::win32 {
namespace {

namespace fs = std::filesystem;

void writeTestFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readTestFile(const fs::path& path)
{
    std::string bytes;
    EXPECT_EQ(readFile(path, bytes), 0) << path;
    return bytes;
}

class FileCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brenvik_file_calls_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    // A target folder with two files and, beside it, a folder holding a link to it.
    void makeLinkedTarget()
    {
        writeTestFile(m_root / "target/a.txt", "aaaa");
        writeTestFile(m_root / "target/b.txt", "bb");
        fs::create_directories(m_root / "holder");
        fs::create_directory_symlink(m_root / "target", m_root / "holder/link");
    }

    fs::path m_root;
};

TEST_F(FileCallsTest, StatusNeverFollowsALink)
{
    writeTestFile(m_root / "file.bin", "12345");
    fs::create_directories(m_root / "folder");
    fs::create_directory_symlink(m_root / "folder", m_root / "folder-link");
    fs::create_symlink(m_root / "file.bin", m_root / "file-link");
    fs::create_symlink(m_root / "gone", m_root / "dangling");

    const std::map<std::string, EntryKind> kinds {
        { "file.bin", EntryKind::file },
        { "folder", EntryKind::folder },
        { "folder-link", EntryKind::link },
        { "file-link", EntryKind::link },
        { "dangling", EntryKind::link },
    };
    for (const auto& [name, kind] : kinds) {
        FileStatus status;
        ASSERT_EQ(fileStatus(m_root / name, status), 0) << name;
        EXPECT_EQ(status.kind, kind) << name;
        EXPECT_EQ(status.sizeBytes, name == "file.bin" ? 5u : 0u) << name;
    }
    FileStatus status;
    EXPECT_EQ(fileStatus(m_root / "missing", status), fileError::fileNotFound);
    EXPECT_EQ(fileStatus(m_root / "missing/deeper", status), fileError::pathNotFound);
    EXPECT_EQ(fileStatus(m_root / "file.bin/deeper", status), fileError::pathNotFound);
}

TEST_F(FileCallsTest, ListingShowsLinksAsLinks)
{
    makeLinkedTarget();
    writeTestFile(m_root / "holder/file.txt", "x");
    fs::create_directories(m_root / "holder/sub");
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(listFolder(m_root / "holder", entries), 0);
    std::map<std::string, EntryKind> listed;
    for (const DirectoryEntry& entry : entries) {
        listed[entry.name] = entry.kind;
    }
    EXPECT_EQ(listed, (std::map<std::string, EntryKind> { { "file.txt", EntryKind::file }, { "link", EntryKind::link },
                          { "sub", EntryKind::folder } }));
    // A redirected root is listed through its link.
    ASSERT_EQ(listFolder(m_root / "holder/link", entries), 0);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(listFolder(m_root / "missing", entries), fileError::fileNotFound);
}

// Notes every entry as "depth:name" and every folder end as "end:name".
class RecordingVisitor : public TreeVisitor {
public:
    Step entry(const WalkEntry& entry) override
    {
        const std::string name(entry.name);
        seen.push_back(std::to_string(entry.depth) + ":" + name);
        if (entry.status.kind == EntryKind::file) {
            sizes[name] = entry.status.sizeBytes;
        }
        if (name == stopAt) {
            return Step::stop;
        }
        return name == skip ? Step::skip : Step::proceed;
    }
    Step folderEnd(const WalkEntry& folder) override
    {
        seen.push_back("end:" + std::string(folder.name));
        return Step::proceed;
    }

    std::vector<std::string> seen;
    std::map<std::string, std::uint64_t> sizes;
    std::string skip;
    std::string stopAt;
};

TEST_F(FileCallsTest, TheWalkGoesDepthFirstWithSizesAndNeverIntoALink)
{
    makeLinkedTarget();
    writeTestFile(m_root / "holder/one/two/deep.bin", std::string(1000, 'd'));
    writeTestFile(m_root / "holder/one/top.bin", std::string(10, 't'));

    RecordingVisitor visitor;
    ASSERT_EQ(walkTree(m_root / "holder", visitor), 0);
    std::vector<std::string> sorted = visitor.seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string> { "1:link", "1:one", "2:top.bin", "2:two", "3:deep.bin", "end:one", "end:two" }));
    // A folder comes before its contents and ends after them.
    const auto at = [&](const std::string& item) { return std::find(visitor.seen.begin(), visitor.seen.end(), item); };
    EXPECT_LT(at("1:one"), at("2:two"));
    EXPECT_LT(at("3:deep.bin"), at("end:two"));
    EXPECT_LT(at("end:two"), at("end:one"));
    EXPECT_EQ(visitor.sizes, (std::map<std::string, std::uint64_t> { { "deep.bin", 1000 }, { "top.bin", 10 } }));

    RecordingVisitor skipping;
    skipping.skip = "two";
    ASSERT_EQ(walkTree(m_root / "holder", skipping), 0);
    EXPECT_EQ(std::count(skipping.seen.begin(), skipping.seen.end(), "3:deep.bin"), 0);

    RecordingVisitor stopping;
    stopping.stopAt = "one";
    ASSERT_EQ(walkTree(m_root / "holder", stopping), 0);
    EXPECT_EQ(stopping.seen.back(), "1:one");
    EXPECT_EQ(std::count(stopping.seen.begin(), stopping.seen.end(), "2:top.bin"), 0);

    RecordingVisitor missing;
    EXPECT_EQ(walkTree(m_root / "missing", missing), fileError::fileNotFound);
}

TEST_F(FileCallsTest, AWalkStartedInsideAnotherKeepsBothWhole)
{
    for (int i = 0; i < 300; ++i) {
        writeTestFile(m_root / "outer" / ("dir" + std::to_string(i % 3)) / ("f" + std::to_string(i)), "x");
        writeTestFile(m_root / "inner" / "sub" / ("g" + std::to_string(i)), "yy");
    }
    // At every folder of the outer walk, a whole walk of the other tree.
    struct Nested : TreeVisitor {
        explicit Nested(fs::path other) : other(std::move(other)) {}
        Step entry(const WalkEntry& entry) override
        {
            ++outerEntries;
            if (entry.status.kind == EntryKind::folder) {
                RecordingVisitor inner;
                walkTree(other, inner);
                innerSizes += inner.sizes.size();
            }
            return Step::proceed;
        }
        fs::path other;
        int outerEntries = 0;
        std::size_t innerSizes = 0;
    } nested(m_root / "inner");
    ASSERT_EQ(walkTree(m_root / "outer", nested), 0);
    EXPECT_EQ(nested.outerEntries, 303);
    EXPECT_EQ(nested.innerSizes, 3u * 300u);
}

TEST_F(FileCallsTest, RenameNeverReplacesUnlessAsked)
{
    writeTestFile(m_root / "a.txt", "A");
    writeTestFile(m_root / "b.txt", "B");
    EXPECT_EQ(renamePath(m_root / "a.txt", m_root / "b.txt", false), fileError::alreadyExists);
    EXPECT_EQ(readTestFile(m_root / "b.txt"), "B");
    EXPECT_EQ(renamePath(m_root / "a.txt", m_root / "b.txt", true), 0);
    EXPECT_EQ(readTestFile(m_root / "b.txt"), "A");
    EXPECT_EQ(renamePath(m_root / "a.txt", m_root / "c.txt", false), fileError::fileNotFound);
}

TEST_F(FileCallsTest, RenameAcrossFileSystemsFailsWithOtherDevice)
{
    struct stat here {};
    struct stat shm {};
    if (::stat(m_root.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    char pattern[] = "/dev/shm/brenvik_file_calls_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path other = pattern;
    writeTestFile(m_root / "a.txt", "A");
    EXPECT_EQ(renamePath(m_root / "a.txt", other / "a.txt", false), fileError::notSameDevice);
    EXPECT_EQ(copyFile(m_root / "a.txt", other / "a.txt"), 0);
    EXPECT_EQ(readTestFile(other / "a.txt"), "A");
    fs::remove_all(other);
}

TEST_F(FileCallsTest, CopyKeepsBytesAndTimeAndCopiesNoLinkOrFolder)
{
    const std::string bytes(3 * 1024 * 1024 + 17, 'q');
    writeTestFile(m_root / "big.bin", bytes);
    ASSERT_EQ(setModifiedTime(m_root / "big.bin", 1'700'000'000'123'456), 0);
    ASSERT_EQ(copyFile(m_root / "big.bin", m_root / "copy.bin"), 0);
    EXPECT_EQ(readTestFile(m_root / "copy.bin"), bytes);
    FileStatus status;
    ASSERT_EQ(fileStatus(m_root / "copy.bin", status), 0);
    EXPECT_EQ(status.modifiedUs, 1'700'000'000'123'456);

    EXPECT_EQ(copyFile(m_root / "big.bin", m_root / "copy.bin"), fileError::alreadyExists);
    fs::create_symlink(m_root / "big.bin", m_root / "link.bin");
    EXPECT_EQ(copyFile(m_root / "link.bin", m_root / "from-link.bin"), fileError::accessDenied);
    fs::create_directories(m_root / "folder");
    EXPECT_EQ(copyFile(m_root / "folder", m_root / "from-folder"), fileError::accessDenied);
    EXPECT_FALSE(fs::exists(m_root / "from-link.bin"));
    EXPECT_FALSE(fs::exists(m_root / "from-folder"));
    EXPECT_EQ(copyFile(m_root / "missing", m_root / "x"), fileError::fileNotFound);
}

TEST_F(FileCallsTest, RemovalsTakeOnlyWhatTheyAreMeantFor)
{
    makeLinkedTarget();
    EXPECT_EQ(removeLink(m_root / "target"), fileError::notAReparsePoint);
    EXPECT_EQ(removeLink(m_root / "target/a.txt"), fileError::notAReparsePoint);
    EXPECT_EQ(removeFolder(m_root / "target"), fileError::dirNotEmpty);
    EXPECT_EQ(removeFile(m_root / "target"), fileError::accessDenied);
    EXPECT_EQ(removeFolder(m_root / "target/a.txt"), fileError::notAFolder);
    EXPECT_TRUE(fs::exists(m_root / "target/a.txt"));

    ASSERT_EQ(removeLink(m_root / "holder/link"), 0);
    EXPECT_FALSE(fs::is_symlink(m_root / "holder/link"));
    EXPECT_EQ(readTestFile(m_root / "target/a.txt"), "aaaa");
    EXPECT_EQ(removeFile(m_root / "target/a.txt"), 0);
    EXPECT_EQ(removeFile(m_root / "target/b.txt"), 0);
    EXPECT_EQ(removeFolder(m_root / "target"), 0);
    EXPECT_EQ(removeFile(m_root / "target/a.txt"), fileError::pathNotFound);
}

TEST_F(FileCallsTest, WriteModes)
{
    const fs::path file = m_root / "log.txt";
    EXPECT_EQ(writeFile(file, "one\n", WriteMode::createNew, false), 0);
    EXPECT_EQ(writeFile(file, "again\n", WriteMode::createNew, false), fileError::alreadyExists);
    EXPECT_EQ(writeFile(file, "two\n", WriteMode::append, true), 0);
    EXPECT_EQ(readTestFile(file), "one\ntwo\n");
    EXPECT_EQ(writeFile(file, "new", WriteMode::replace, false), 0);
    EXPECT_EQ(readTestFile(file), "new");
    EXPECT_EQ(writeFile(m_root / "no/such/folder.txt", "x", WriteMode::replace, false), fileError::pathNotFound);
    EXPECT_EQ(createFolder(m_root / "made"), 0);
    EXPECT_EQ(createFolder(m_root / "made"), fileError::alreadyExists);
    EXPECT_EQ(createFolder(m_root / "no/parent"), fileError::pathNotFound);
}

TEST_F(FileCallsTest, TimesAreExactToTheMicrosecondBeforeAndAfter1970)
{
    writeTestFile(m_root / "f", "");
    for (const std::int64_t time : { std::int64_t(1'741'352'709'123'456), std::int64_t(1), std::int64_t(-1'500'000) }) {
        ASSERT_EQ(setModifiedTime(m_root / "f", time), 0);
        FileStatus status;
        ASSERT_EQ(fileStatus(m_root / "f", status), 0);
        EXPECT_EQ(status.modifiedUs, time);
    }
}

TEST(FileErrorText, IsWindowsOwnText)
{
    EXPECT_EQ(fileErrorText(32), "The process cannot access the file because it is being used by another process.");
    EXPECT_EQ(fileErrorText(112), "There is not enough space on the disk.");
    EXPECT_EQ(fileErrorText(9999), "Windows error 9999.");
    EXPECT_TRUE(isAlreadyExistsError(80));
    EXPECT_TRUE(isAlreadyExistsError(183));
    EXPECT_FALSE(isAlreadyExistsError(5));
    EXPECT_TRUE(isNotFoundError(2));
    EXPECT_TRUE(isNotFoundError(3));
    EXPECT_FALSE(isNotFoundError(5));
}

} // namespace
} // namespace brenvik::win32
