#include "rescue/display_handoff.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

DisplayDriverRestoreResult fromText(const char* json, const QString& pending = QStringLiteral("E:\\Pkg"))
{
    return readDriverInstallResult(Json::parse(json), pending);
}

TEST(DriverInstallResult, CountsEachOutcome)
{
    const DisplayDriverRestoreResult both = fromText(R"({"results":[{"exitCode":0},{"exitCode":3010}],"total":2})");
    EXPECT_EQ(both.installed, 2);
    EXPECT_TRUE(both.rebootRequired);
    EXPECT_EQ(both.error, std::nullopt);
    EXPECT_EQ(both.packageFolder, QStringLiteral("E:\\Pkg")) << "no folder reported: the pending one";

    const DisplayDriverRestoreResult present = fromText(R"({"results":[{"exitCode":259}],"total":1})");
    EXPECT_EQ(present.alreadyPresent, 1);
    EXPECT_EQ(present.installed, 0);
    EXPECT_EQ(present.error, std::nullopt);

    EXPECT_EQ(fromText(R"({"results":[{"exitCode":0}],"total":2})").error, QStringLiteral("incomplete"));
    EXPECT_EQ(fromText(R"({"results":[]})").error, QStringLiteral("no_infs"));
    EXPECT_EQ(fromText(R"({"results":[{"exitCode":"0"}],"total":1})").failedExitCodes, QList<int> {-1});
    EXPECT_EQ(fromText(R"({"results":[{"exitCode":1641.0}],"total":1.9})").installed, 1) << "numbers compare as numbers";
}

TEST(DriverInstallResult, MixedOutcomesAndOddShapes)
{
    const DisplayDriverRestoreResult mixed = fromText(
        R"({"packageFolder":"F:\\Rescue","results":[{"needAdmin":true},{"needAdmin":true},{"exitCode":5.7},7,{"exitCode":0}],"total":5})");
    EXPECT_EQ(mixed.packageFolder, QStringLiteral("F:\\Rescue"));
    EXPECT_TRUE(mixed.needAdmin);
    EXPECT_EQ(mixed.failedExitCodes, QList<int> {5});
    EXPECT_EQ(mixed.installed, 1);
    // 1 installed + 1 failed + 1 for the admin need (however many said so) < 5.
    EXPECT_EQ(mixed.error, QStringLiteral("incomplete"));

    const DisplayDriverRestoreResult single = fromText(R"({"results":{"exitCode":0}})");
    EXPECT_EQ(single.total, 1) << "a single object stands for a list of one";
    EXPECT_EQ(single.error, std::nullopt);

    const DisplayDriverRestoreResult notObjects = fromText(R"({"results":[1,2]})");
    EXPECT_EQ(notObjects.total, 2) << "entries that are not objects still count toward the total";
    EXPECT_EQ(notObjects.error, QStringLiteral("incomplete"));

    const DisplayDriverRestoreResult scriptError = fromText(R"({"error":"app_still_running","results":[{"exitCode":0}],"total":1})");
    EXPECT_EQ(scriptError.error, QStringLiteral("app_still_running"));
    EXPECT_EQ(scriptError.installed, 0);
    EXPECT_EQ(scriptError.total, 0);

    EXPECT_EQ(fromText(R"({"results":[{"exitCode":1e300}],"total":1})").failedExitCodes.size(), 1) << "no overflow";
    EXPECT_EQ(readDriverInstallResult(Json::parse("[1]"), QStringLiteral("P")).error, QStringLiteral("unreadable"));
    EXPECT_EQ(readDriverInstallResult(std::nullopt, QStringLiteral("P")).packageFolder, QStringLiteral("P"));
}

class HandoffFolder : public ::testing::Test {
protected:
    QString folder() const { return QDir(m_root.path()).filePath(QStringLiteral("rescue_handoff")); }

    void write(const char* name, const QByteArray& content)
    {
        QDir().mkpath(folder());
        QFile file(QDir(folder()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writePending(const QDateTime& startedAt)
    {
        write("pending.json", QByteArray(R"({"packagePath":"E:\\Brenvik_Rescue_1","startedAt":")")
                                  + startedAt.toString(Qt::ISODate).toUtf8() + "\"}");
    }

    QTemporaryDir m_root;
    const QDateTime m_now = QDateTime(QDate(2026, 8, 24), QTime(10, 30));
};

TEST_F(HandoffFolder, NoFolderGivesNothing)
{
    EXPECT_EQ(readRescueHandoff(folder(), m_now), std::nullopt);
}

TEST_F(HandoffFolder, AReportedRunIsReadAndTheFolderRemoved)
{
    writePending(m_now.addSecs(-120));
    write("result.json", R"({"packageFolder":"","results":[{"exitCode":0}],"total":1})");
    const std::optional<DisplayDriverRestoreResult> result = readRescueHandoff(folder(), m_now);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->installed, 1);
    EXPECT_EQ(result->packageFolder, QStringLiteral("E:\\Brenvik_Rescue_1"));
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(HandoffFolder, AnUnreadableReportIsSaidSo)
{
    write("result.json", "{not json");
    const std::optional<DisplayDriverRestoreResult> result = readRescueHandoff(folder(), m_now);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->error, QStringLiteral("unreadable"));
    EXPECT_EQ(result->packageFolder, QString());
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(HandoffFolder, ARecentRunWithoutReportIsLeftAlone)
{
    writePending(m_now.addSecs(-10 * 60));
    EXPECT_EQ(readRescueHandoff(folder(), m_now), std::nullopt);
    EXPECT_TRUE(QDir(folder()).exists());

    writePending(m_now.addSecs(3600));
    EXPECT_EQ(readRescueHandoff(folder(), m_now), std::nullopt) << "a start time in the future";
    EXPECT_TRUE(QDir(folder()).exists());
}

TEST_F(HandoffFolder, AnOldRunWithoutReportGivesNoReport)
{
    writePending(m_now.addSecs(-16 * 60));
    const std::optional<DisplayDriverRestoreResult> result = readRescueHandoff(folder(), m_now);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->error, QStringLiteral("no_report"));
    EXPECT_EQ(result->packageFolder, QStringLiteral("E:\\Brenvik_Rescue_1"));
    EXPECT_EQ(result->total, 0);
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(HandoffFolder, UnreadablePendingFileCountsAsNoStartTime)
{
    write("pending.json", "\xff\xfe garbage");
    const std::optional<DisplayDriverRestoreResult> result = readRescueHandoff(folder(), m_now);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->error, QStringLiteral("no_report"));
    EXPECT_EQ(result->packageFolder, QString());
}

TEST_F(HandoffFolder, AnEmptyFolderIsRemovedQuietly)
{
    QDir().mkpath(folder());
    EXPECT_EQ(readRescueHandoff(folder(), m_now), std::nullopt);
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST(DriverInstallResult, ATotalThatIsNoNumberIsTheNumberOfEntries)
{
    const DisplayDriverRestoreResult text = fromText(R"({"results":[{"exitCode":0},{"exitCode":259}],"total":"5"})");
    EXPECT_EQ(text.total, 2);
    EXPECT_EQ(text.error, std::nullopt);
    EXPECT_EQ(fromText(R"({"results":[],"total":"2"})").error, QStringLiteral("no_infs"));
    EXPECT_EQ(fromText(R"({"results":[{"exitCode":0}],"total":null})").total, 1);
}

} // namespace
} // namespace brenvik
