#include "hwtest/ui/system_audio.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioOutput>
#include <QAudioSource>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace brenvik {

namespace {

// The media objects are made at the first use rather than with the page: a
// machine whose media framework is incomplete then still opens the test.
class SystemAudioPlayer : public AudioTestPlayer {
public:
    void play(const QString& path, std::function<void()> started) override
    {
        // A press before the last signal began drops the last one's answer.
        QObject::disconnect(m_stateWatch);
        QObject::disconnect(m_errorWatch);
        // Each press gets a player and an output of its own: a player that
        // restarts the file it holds can stay silent for good after a few
        // presses, and one given the next file just as the last one ends
        // can stop at once, unheard. The old one may be inside one of its
        // own signals, so it goes once control is back in the event loop.
        if (m_player) {
            m_player->stop();
            m_player.release()->deleteLater();
        }
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(new QAudioOutput(m_player.get()));
        auto answer = std::make_shared<std::function<void()>>(std::move(started));
        const auto finish = [this, answer] {
            QObject::disconnect(m_stateWatch);
            QObject::disconnect(m_errorWatch);
            if (*answer) {
                std::exchange(*answer, nullptr)();
            }
        };
        m_stateWatch = QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, m_player.get(),
                                        [finish](QMediaPlayer::PlaybackState state) {
                                            if (state == QMediaPlayer::PlayingState) {
                                                finish();
                                            }
                                        });
        m_errorWatch = QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(), [finish] { finish(); });
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
    }

private:
    // The player owns its output.
    std::unique_ptr<QMediaPlayer> m_player;
    QMetaObject::Connection m_stateWatch;
    QMetaObject::Connection m_errorWatch;
};

QMediaFormat aacInMpeg4()
{
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    return format;
}

class SystemAudioRecorder : public AudioTestRecorder {
public:
    SystemAudioRecorder()
    {
        m_levelTimer.setInterval(100);
        QObject::connect(&m_levelTimer, &QTimer::timeout, &m_levelTimer, [this] { readLevel(); });
    }
    ~SystemAudioRecorder() override
    {
        stopLevels();
        if (m_recorder) {
            m_recorder->stop();
        }
    }

    QStringList inputDevices() override
    {
        QStringList names;
        for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
            names << device.description();
        }
        return names;
    }

    bool supportsAacLc() override
    {
        return QMediaFormat(QMediaFormat::Mpeg4Audio)
            .supportedAudioCodecs(QMediaFormat::Encode)
            .contains(QMediaFormat::AudioCodec::AAC);
    }

    void start(const MicRecordingSettings& settings, const QString& path, std::function<void(bool)> done) override
    {
        if (!m_recorder) {
            m_input = std::make_unique<QAudioInput>();
            m_recorder = std::make_unique<QMediaRecorder>();
            m_session = std::make_unique<QMediaCaptureSession>();
            m_session->setAudioInput(m_input.get());
            m_session->setRecorder(m_recorder.get());
        }
        m_input->setDevice(QMediaDevices::defaultAudioInput());
        m_recorder->setMediaFormat(aacInMpeg4());
        m_recorder->setQuality(QMediaRecorder::HighQuality);
        m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
        m_recorder->setAudioBitRate(settings.bitRate);
        m_recorder->setAudioSampleRate(settings.sampleRate);
        m_recorder->setAudioChannelCount(settings.channelCount);
        m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
        watch([](QMediaRecorder::RecorderState state) { return state == QMediaRecorder::RecordingState ? std::optional(true) : std::nullopt; },
              [done](bool ok) { done(ok); });
        m_recorder->record();
    }

    void stop(std::function<void(std::optional<QString>)> done) override
    {
        if (!m_recorder || m_recorder->recorderState() == QMediaRecorder::StoppedState) {
            done(std::nullopt);
            return;
        }
        watch([](QMediaRecorder::RecorderState state) { return state == QMediaRecorder::StoppedState ? std::optional(true) : std::nullopt; },
              [this, done](bool ok) {
                  const QUrl written = m_recorder->actualLocation();
                  done(ok && written.isLocalFile() ? std::optional(written.toLocalFile()) : std::nullopt);
              });
        m_recorder->stop();
    }

    void watchLevels(int intervalMs, std::function<void(double)> reading) override
    {
        stopLevels();
        // The level comes from a second reader on the same input, as the
        // recorder itself reports none.
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        m_source = std::make_unique<QAudioSource>(QMediaDevices::defaultAudioInput(), format);
        m_levelInput = m_source->start();
        m_reading = std::move(reading);
        m_levelTimer.setInterval(intervalMs);
        m_levelTimer.start();
    }

    void stopLevels() override
    {
        m_levelTimer.stop();
        m_reading = nullptr;
        if (m_source) {
            m_source->stop();
            m_source.reset();
        }
        m_levelInput = nullptr;
    }

private:
    // Calls `then` once `done` gives an answer for a state, or with false at the first error.
    void watch(std::function<std::optional<bool>(QMediaRecorder::RecorderState)> done, std::function<void(bool)> then)
    {
        QObject::disconnect(m_stateWatch);
        QObject::disconnect(m_errorWatch);
        auto answer = std::make_shared<std::function<void(bool)>>(std::move(then));
        const auto finish = [this, answer](bool ok) {
            QObject::disconnect(m_stateWatch);
            QObject::disconnect(m_errorWatch);
            if (*answer) {
                std::exchange(*answer, nullptr)(ok);
            }
        };
        m_stateWatch = QObject::connect(m_recorder.get(), &QMediaRecorder::recorderStateChanged, m_recorder.get(),
                                        [done, finish](QMediaRecorder::RecorderState state) {
                                            if (const std::optional<bool> ok = done(state)) {
                                                finish(*ok);
                                            }
                                        });
        m_errorWatch = QObject::connect(m_recorder.get(), &QMediaRecorder::errorOccurred, m_recorder.get(), [finish] { finish(false); });
    }

    void readLevel()
    {
        if (!m_levelInput || !m_reading) {
            return;
        }
        const QByteArray bytes = m_levelInput->readAll();
        const qsizetype samples = bytes.size() / 2;
        if (samples == 0) {
            return;
        }
        int peak = 0;
        for (qsizetype i = 0; i < samples; ++i) {
            std::int16_t sample = 0;
            std::memcpy(&sample, bytes.constData() + i * 2, 2);
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        const double dbfs = peak == 0 ? -120.0 : 20 * std::log10(peak / 32768.0);
        m_reading(dbfs);
    }

    // The input and the recorder outlive the session that points at them.
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
    std::unique_ptr<QMediaCaptureSession> m_session;
    QMetaObject::Connection m_stateWatch;
    QMetaObject::Connection m_errorWatch;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_levelInput = nullptr;
    QTimer m_levelTimer;
    std::function<void(double)> m_reading;
};

} // namespace

std::unique_ptr<AudioTestPlayer> makeSystemAudioPlayer()
{
    return std::make_unique<SystemAudioPlayer>();
}

std::unique_ptr<AudioTestRecorder> makeSystemAudioRecorder()
{
    return std::make_unique<SystemAudioRecorder>();
}

} // namespace brenvik
