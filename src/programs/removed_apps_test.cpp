#include "programs/removed_apps.h"

#include "testing/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

class RemovedAppsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_database = std::make_unique<AppDatabase>(openAppDatabase(m_folder.path()));
    }

    void TearDown() override
    {
        await(m_database->close());
        m_database.reset();
    }

    // The list the live query emits after `write`; counted from before the
    // write, since the query may answer while the write is still awaited.
    std::vector<RemovedApp> afterWrite(RemovedAppsLog& log, QSignalSpy& spy, QCoro::Task<void> write) const
    {
        const qsizetype seen = spy.count();
        await(std::move(write));
        EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() > seen && !log.state().isLoading(); }, 10000));
        return log.state().hasData() ? log.state().value() : std::vector<RemovedApp> {};
    }

    QTemporaryDir m_folder;
    std::unique_ptr<AppDatabase> m_database;
};

TEST_F(RemovedAppsTest, ARemovalIsRecordedWithItsScanOrWithoutOne)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    await(recordRemovedProgram(*m_database, QStringLiteral("Acme “Player”"), QStringLiteral("C:\\Program Files\\Acme"),
        QStringLiteral("Acme"), QStringLiteral("HKLM:\\SOFTWARE\\X"), QStringLiteral(R"({"items":[],"guarded":0})")));
    await(recordRemovedProgram(*m_database, QStringLiteral("Beta"), QString(), QString(), QString(), QString()));
    const std::vector<RemovedApp> rows = await(removedAppsNewestFirst(*m_database));
    ASSERT_EQ(rows.size(), 2U);
    const auto& scanned = rows[0].displayName == QStringLiteral("Beta") ? rows[1] : rows[0];
    const auto& unscanned = rows[0].displayName == QStringLiteral("Beta") ? rows[0] : rows[1];
    EXPECT_EQ(scanned.publisher, QStringLiteral("Acme"));
    EXPECT_EQ(scanned.installLocation, QStringLiteral("C:\\Program Files\\Acme"));
    EXPECT_EQ(scanned.registryKeyPath, QStringLiteral("HKLM:\\SOFTWARE\\X"));
    EXPECT_EQ(scanned.lastScanJson, R"({"items":[],"guarded":0})");
    ASSERT_TRUE(scanned.lastScannedAt);
    EXPECT_GE(*scanned.lastScannedAt, before);
    EXPECT_GE(scanned.removedAt, before);
    EXPECT_EQ(scanned.id.size(), 36) << "a UUID";
    EXPECT_NE(scanned.id, unscanned.id);
    EXPECT_EQ(unscanned.lastScanJson, "");
    EXPECT_FALSE(unscanned.lastScannedAt) << "no scan, no scan time";
}

TEST_F(RemovedAppsTest, TheLogIsNewestFirstAndFollowsEveryInsertUpdateAndDelete)
{
    std::unique_ptr<RemovedAppsLog> log = watchRemovedApps(*m_database);
    QSignalSpy spy(log.get(), &Holder::changed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->state().hasData(); }, 10000));
    EXPECT_TRUE(log->state().value().empty());

    RemovedAppsCompanion older = RemovedAppsCompanion::insert(QStringLiteral("old"), QStringLiteral("Older"),
        QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    EXPECT_EQ(afterWrite(*log, spy, insertRow(*m_database, older)).size(), 1U);
    std::vector<RemovedApp> rows
        = afterWrite(*log, spy, recordRemovedProgram(*m_database, QStringLiteral("Newer"), QString(), QString(), QString(), QString()));
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].displayName, QStringLiteral("Newer"));

    rows = afterWrite(
        *log, spy, updateRemovedAppScan(*m_database, QStringLiteral("old"), QStringLiteral(R"({"items":[{"path":"C:\\A"}],"guarded":0})")));
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1].lastScanJson, R"({"items":[{"path":"C:\\A"}],"guarded":0})");
    EXPECT_TRUE(rows[1].lastScannedAt);
    EXPECT_EQ(rows[0].lastScanJson, "") << "only the row of that id changes";

    rows = afterWrite(*log, spy, deleteRemovedApp(*m_database, QStringLiteral("old")));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].displayName, QStringLiteral("Newer"));
}

} // namespace
} // namespace brenvik
