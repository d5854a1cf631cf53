#include "rescue/restore_progress.h"

#include "system/probe_errors.h"
#include "system/system_test_support.h"
#include "testing/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

TEST(ParseRestoreProgress, OnlyOneLineOfDoneSlashTotal)
{
    const struct Case {
        const char* text;
        std::optional<RestoreProgress> expected;
    } cases[] = {
        { "3/10", RestoreProgress { 3, 10 } },
        { " 3 / 10 ", RestoreProgress { 3, 10 } },
        { "3 / 10\r\n", RestoreProgress { 3, 10 } },
        { "10 / 10", RestoreProgress { 10, 10 } },
        { "0 / 4", RestoreProgress { 0, 4 } },
        { "10 / 3", std::nullopt },
        { "0 / 0", std::nullopt },
        { "3 of 10", std::nullopt },
        { "3 / ", std::nullopt },
        { "3 / 10\n4 / 10", std::nullopt },
        { "", std::nullopt },
        { "-1 / 10", std::nullopt },
        { "99999999999 / 99999999999", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseRestoreProgress(QString::fromLatin1(c.text)), c.expected) << c.text;
    }
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

class WithProgressFileTest : public ::testing::Test {
protected:
    std::vector<RestoreProgress> seen;
    QString progressPath;

    std::function<void(RestoreProgress)> collect()
    {
        return [this](RestoreProgress progress) { seen.push_back(progress); };
    }

    // Waits until `count` values were reported (the poll runs every 400 ms).
    QCoro::Task<void> reported(std::size_t count)
    {
        for (int i = 0; i < 100 && seen.size() < count; ++i) {
            co_await testing::sleepFor(std::chrono::milliseconds(50));
        }
    }
};

TEST_F(WithProgressFileTest, EachNewTextIsReportedOnceAndTheFolderGoes)
{
    auto run = [this](QString path) -> QCoro::Task<Json> {
        progressPath = path;
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("progress.txt"));
        EXPECT_TRUE(QFileInfo(path).dir().dirName().startsWith(QStringLiteral("bvpg")));
        EXPECT_FALSE(QFile::exists(path)) << "the script creates the file";
        co_await reported(0);
        writeText(path, "half-writ");
        writeText(path, "3 / 10\r\n");
        co_await reported(1);
        // The same text again, then words: nothing new.
        writeText(path, "3 / 10\r\n");
        co_await testing::sleepFor(std::chrono::milliseconds(900));
        writeText(path, "3 of 10");
        co_await testing::sleepFor(std::chrono::milliseconds(900));
        writeText(path, "7/10");
        co_await reported(2);
        co_return Json { { "ok", true } };
    };
    const Json reply = await(withProgressFile(run, collect()));
    EXPECT_EQ(reply, (Json { { "ok", true } }));
    EXPECT_EQ(seen, (std::vector<RestoreProgress> { { 3, 10 }, { 7, 10 } }));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(progressPath).path())) << "the progress folder is removed";
}

TEST_F(WithProgressFileTest, AFailedRunPassesItsFailureOnAndNothingIsReportedAfterwards)
{
    auto run = [this](QString path) -> QCoro::Task<Json> {
        progressPath = path;
        writeText(path, "1 / 2");
        co_await reported(1);
        writeText(path, "2 / 2");
        throw ProbeTimeoutException("Timed out after 0:01:30.000000");
    };
    EXPECT_THROW(await(withProgressFile(run, collect())), ProbeTimeoutException);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(progressPath).path()));
    await(testing::sleepFor(std::chrono::milliseconds(900)));
    EXPECT_EQ(seen, (std::vector<RestoreProgress> { { 1, 2 } })) << "the poll stopped with the run";
}

TEST_F(WithProgressFileTest, AThrowingListenerDoesNotEndTheRun)
{
    auto run = [this](QString path) -> QCoro::Task<Json> {
        writeText(path, "1 / 2");
        co_await reported(1);
        co_return Json("done");
    };
    auto listener = [this](RestoreProgress progress) {
        seen.push_back(progress);
        throw std::runtime_error("listener gone");
    };
    EXPECT_EQ(await(withProgressFile(run, listener)), Json("done"));
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
} // namespace brenvik
