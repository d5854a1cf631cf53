// The installed program as a technician starts it, on the simulated healthy
// laptop: the first start scans the machine and records it in history.
#include "base/json.h"
#include "testing/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

// How many scan sessions the file holds; none while the program has not yet
// created the file or its tables.
std::optional<int> storedSessions(const QString& file)
{
    if (!QFile::exists(file)) {
        return std::nullopt;
    }
    try {
        SQLite::Database database(file.toStdString(), SQLite::OPEN_READONLY);
        return database.execAndGet("SELECT COUNT(*) FROM scan_sessions").getInt();
    } catch (const SQLite::Exception&) {
        return std::nullopt;
    }
}

TEST(QuickScanEndToEnd, FirstStartRecordsTheHealthyLaptopInHistory)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("tmp")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("BRENVIK_SIM_MACHINE"), QStringLiteral("healthy-laptop"));
    // The application-support folder and the temporary folder of this run only.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    environment.remove(QStringLiteral("BRENVIK_SIMHOST"));
    const QString databaseFile = home.filePath(QStringLiteral("data/Brenvik/brenvik.sqlite"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(testing::binDir() + QStringLiteral("/brenvik"), QStringList());
    ASSERT_TRUE(program.waitForStarted()) << program.errorString().toStdString();

    // The scan and its save take a few seconds on the simulated host.
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    std::optional<int> sessions;
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        sessions = storedSessions(databaseFile);
        if (sessions.value_or(0) > 0) {
            break;
        }
        program.waitForFinished(250);
    }
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(stillRunning) << "the program ended by itself with exit code " << program.exitCode();
    ASSERT_GT(sessions.value_or(0), 0) << "no scan was saved within a minute";

    SQLite::Database database(databaseFile.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement devices(database, "SELECT id, manufacturer, model, serial_number FROM devices");
    ASSERT_TRUE(devices.executeStep());
    const std::string deviceId = devices.getColumn(0).getString();
    EXPECT_EQ(devices.getColumn(1).getString(), "LENOVO");
    EXPECT_EQ(devices.getColumn(2).getString(), "20W000T9US");
    EXPECT_EQ(devices.getColumn(3).getString(), "PF3ABCDE");
    EXPECT_FALSE(devices.executeStep()) << "more than one device";

    SQLite::Statement session(database, "SELECT device_id, overall_score, overall_grade, summary_json FROM scan_sessions");
    ASSERT_TRUE(session.executeStep());
    EXPECT_EQ(session.getColumn(0).getString(), deviceId);
    const Json summary = Json::parse(session.getColumn(3).getString(), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << session.getColumn(3).getString();
    ASSERT_FALSE(session.getColumn(1).isNull());
    EXPECT_EQ(summary.value("score", Json()), Json(session.getColumn(1).getInt()));
    EXPECT_EQ(summary.value("gradeLabel", Json()), Json(session.getColumn(2).getString()));
    EXPECT_FALSE(session.getColumn(2).getString().empty()) << "no grade";
    EXPECT_FALSE(session.executeStep()) << "more than one session";
}

} // namespace
} // namespace brenvik
