// The audio test's player and recorder on Qt Multimedia against a real sound
// server: a private PulseAudio with one null sink, whose monitor is the
// default input. What the player plays reaches the sink, so the level the
// recorder reads from the monitor shows whether a tone really played.
#include "hwtest/test_tones.h"
#include "hwtest/ui/system_audio.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brenvik {
namespace {

class SystemAudioOnASoundServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty()) {
            s_missing = "no PulseAudio on this machine (scripts/setup.sh installs it)";
            return;
        }
        s_home = std::make_unique<QTemporaryDir>();
        const QString socket = s_home->filePath(QStringLiteral("native"));
        const QString script = s_home->filePath(QStringLiteral("server.pa"));
        QFile commands(script);
        if (!commands.open(QIODevice::WriteOnly)) {
            s_missing = "the server's start-up script could not be written";
            return;
        }
        // Qt lists no monitor source as an input, so the sink's monitor is
        // offered again as an ordinary source, the default microphone.
        commands.write(QStringLiteral("load-module module-null-sink sink_name=brenvik_null\n"
                                      "load-module module-remap-source master=brenvik_null.monitor source_name=brenvik_mic\n"
                                      "load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                      "set-default-sink brenvik_null\n"
                                      "set-default-source brenvik_mic\n")
                           .arg(socket)
                           .toUtf8());
        commands.close();

        // A server of this test alone: its own runtime folder and home, no
        // user session needed, and root allowed, as CI runs.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), s_home->path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), s_home->path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), s_home->filePath(QStringLiteral("config")));
        s_server = std::make_unique<QProcess>();
        s_server->setProcessEnvironment(environment);
        s_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        s_server->start(pulseaudio, { QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                        QStringLiteral("--disallow-exit"), QStringLiteral("--log-level=error"), QStringLiteral("-n"),
                                        QStringLiteral("-F"), script });
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!QFileInfo::exists(socket) && !deadline.hasExpired() && s_server->state() != QProcess::NotRunning) {
            QTest::qWait(20);
        }
        if (!QFileInfo::exists(socket)) {
            s_missing = "the PulseAudio server did not start";
            return;
        }
        // Set before the first use of Qt Multimedia in this program, which
        // then finds the server's sink and monitor as its only devices.
        qputenv("PULSE_SERVER", QStringLiteral("unix:%1").arg(socket).toUtf8());
    }

    static void TearDownTestSuite()
    {
        if (s_server) {
            s_server->kill();
            s_server->waitForFinished(5000);
        }
        s_server.reset();
        s_home.reset();
    }

    void SetUp() override
    {
        if (s_missing) {
            GTEST_SKIP() << s_missing;
        }
    }

    static inline const char* s_missing = nullptr;
    static inline std::unique_ptr<QTemporaryDir> s_home;
    static inline std::unique_ptr<QProcess> s_server;
};

TEST_F(SystemAudioOnASoundServer, EachToneFileIsHeardOnTheSink)
{
    struct Tone {
        const char* name;
        QByteArray wav;
    };
    const Tone tones[] = {
        { "left", buildToneWav(true, false) },
        { "right", buildToneWav(false, true) },
        { "both", buildToneWav(true, true) },
        { "sweep", buildSweepWav() },
    };
    QTemporaryDir folder;
    std::unique_ptr<AudioTestRecorder> recorder = makeSystemAudioRecorder();
    std::unique_ptr<AudioTestPlayer> player = makeSystemAudioPlayer();
    for (const Tone& tone : tones) {
        SCOPED_TRACE(tone.name);
        const QString path = folder.filePath(QString::fromLatin1(tone.name) + QStringLiteral(".wav"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tone.wav);
        file.close();

        // The sink is quiet before each tone (the last one has ended), and
        // the level read from its monitor rises once this one plays.
        std::optional<double> latest;
        double loudest = -200;
        recorder->watchLevels(100, [&](double dbfs) {
            latest = dbfs;
            loudest = std::max(loudest, dbfs);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return latest && *latest < -60; }, 15000)) << "the sink stays loud";
        loudest = -200;
        bool started = false;
        player->play(path, [&] { started = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return loudest > -20; }, 10000)) << "loudest reading " << loudest << " dBFS";
        recorder->stopLevels();
    }
}

// The technician presses the same tone again, once while it plays and once
// after it has ended, round after round: each press is heard. Three rounds,
// as a player that restarts the file it holds, rather than opening it
// afresh, can fall silent for good after a few presses.
TEST_F(SystemAudioOnASoundServer, AToneIsHeardEachTimeItIsPressedAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("both.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildToneWav(true, true));
    file.close();
    std::unique_ptr<AudioTestRecorder> recorder = makeSystemAudioRecorder();
    std::unique_ptr<AudioTestPlayer> player = makeSystemAudioPlayer();
    std::optional<double> latest;
    recorder->watchLevels(50, [&](double dbfs) { latest = dbfs; });
    const auto heard = [&] { return QTest::qWaitFor([&] { return latest && *latest > -20; }, 10000); };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QTest::qWaitFor([&] { return latest && *latest < -60; }, 15000)) << "the sink stays loud";
        player->play(path, [] {});
        ASSERT_TRUE(heard()) << "pressed after the tone ended";
        // Halfway through the two-second tone; the stopped one falls silent
        // in far less than the short wait after the press.
        QTest::qWait(1000);
        player->play(path, [] {});
        QTest::qWait(300);
        ASSERT_TRUE(heard()) << "pressed while the tone played";
    }
}

TEST_F(SystemAudioOnASoundServer, ASecondRecordedFromTheMonitorIsAnAacFileWithData)
{
    std::unique_ptr<AudioTestRecorder> recorder = makeSystemAudioRecorder();
    EXPECT_FALSE(recorder->inputDevices().isEmpty());
    ASSERT_TRUE(recorder->supportsAacLc()) << "no AAC encoder for Qt Multimedia";

    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(kMicTestFileName));
    std::optional<bool> recording;
    recorder->start(MicRecordingSettings {}, path, [&](bool ok) { recording = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return recording.has_value(); }, 10000));
    ASSERT_TRUE(*recording);
    // The length of the recording, not a wait for something to happen: at
    // least a second, with room for the pipeline to start delivering.
    QTest::qWait(3000);
    std::optional<std::optional<QString>> written;
    recorder->stop([&](std::optional<QString> file) { written = std::move(file); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 10000));
    ASSERT_TRUE(written->has_value());
    QFile file(**written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << written->value().toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("ftyp")) << "an MPEG-4 file";
    EXPECT_TRUE(bytes.contains("mp4a")) << "AAC audio";
}

} // namespace
} // namespace brenvik
