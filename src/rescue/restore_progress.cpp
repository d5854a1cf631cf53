#include "rescue/restore_progress.h"

#include "system/probe_errors.h"
#include "system/thread_pool_task.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace brenvik {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(400);

struct ProgressPoll {
    QString path;
    std::function<void(RestoreProgress)> onProgress;
    // False once the run ended: a value read after that is dropped.
    bool active = true;
    // A tick while the previous read goes on is skipped.
    bool reading = false;
    QString lastText;
};

QCoro::Task<void> pollOnce(std::shared_ptr<ProgressPoll> poll)
{
    if (poll->reading || !poll->active) {
        co_return;
    }
    poll->reading = true;
    try {
        auto read = [path = poll->path]() -> std::optional<QString> {
            QFile file(path);
            if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
                return std::nullopt;
            }
            return QString::fromUtf8(file.readAll());
        };
        const std::optional<QString> text = co_await onThreadPool(std::move(read));
        if (text && *text != poll->lastText) {
            poll->lastText = *text;
            const std::optional<RestoreProgress> progress = parseRestoreProgress(*text);
            if (progress && poll->active) {
                try {
                    poll->onProgress(*progress);
                } catch (...) {
                    // A failing listener must not end the run it watches.
                }
            }
        }
    } catch (...) {
        // A file read half-way or removed meanwhile: the next tick reads again.
    }
    poll->reading = false;
}

} // namespace

std::optional<RestoreProgress> parseRestoreProgress(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d+)\s*/\s*(\d+)\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool doneOk = false;
    bool totalOk = false;
    const int done = match.captured(1).toInt(&doneOk);
    const int total = match.captured(2).toInt(&totalOk);
    if (!doneOk || !totalOk || total <= 0 || done > total) {
        return std::nullopt;
    }
    return RestoreProgress { done, total };
}

QCoro::Task<Json> withProgressFile(
    std::function<QCoro::Task<Json>(QString progressFile)> run, std::function<void(RestoreProgress)> onProgress)
{
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("bvpgXXXXXX")));
    folder.setAutoRemove(false);
    if (!folder.isValid()) {
        throw FileSystemError("cannot create a progress folder: " + folder.errorString().toStdString());
    }
    auto poll = std::make_shared<ProgressPoll>();
    poll->path = QDir(folder.path()).filePath(QStringLiteral("progress.txt"));
    poll->onProgress = std::move(onProgress);

    QTimer timer;
    timer.setInterval(kPollInterval);
    QObject::connect(&timer, &QTimer::timeout, [poll] { pollOnce(poll); });
    timer.start();

    std::exception_ptr failure;
    Json reply;
    try {
        reply = co_await run(QDir::toNativeSeparators(poll->path));
    } catch (...) {
        failure = std::current_exception();
    }
    poll->active = false;
    timer.stop();
    QDir(folder.path()).removeRecursively();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return reply;
}

} // namespace brenvik
