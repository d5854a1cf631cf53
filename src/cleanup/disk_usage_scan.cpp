#include "cleanup/disk_usage_scan.h"

#include "system/completion.h"

#include <QMutex>
#include <QMutexLocker>

namespace brenvik {

namespace {

// Where the worker leaves its finished result for the owner's thread.
struct ResultHandover {
    QMutex mutex;
    std::optional<DiskUsageResult> result;
};

} // namespace

QCoro::Task<std::optional<DiskUsageResult>> startDiskScan(BackgroundScan& scan, QString root,
    std::function<void(const DiskScanProgress&)> progress, DiskScanContext context)
{
    auto pending = std::make_shared<Completion<std::optional<DiskUsageResult>>>();
    auto handover = std::make_shared<ResultHandover>();
    BackgroundScan* const owner = &scan;
    const auto onMessage = [pending, handover, progress, owner](const Json& message) {
        if (pending->isCompleted()) {
            return;
        }
        const QString tag = replyTag(message);
        if (tag == QStringLiteral("progress") && message.size() == 4 && message[1].is_number_integer()
            && message[2].is_number_integer() && message[3].is_string()) {
            if (progress) {
                progress(DiskScanProgress { message[1].get<std::int64_t>(), message[2].get<std::int64_t>(),
                    toQString(message[3].get<std::string>()) });
            }
        } else if (tag == QStringLiteral("done")) {
            std::optional<DiskUsageResult> result;
            {
                const QMutexLocker lock(&handover->mutex);
                result = std::exchange(handover->result, std::nullopt);
            }
            pending->complete(std::move(result));
            owner->finish();
        } else if (tag == QStringLiteral("error") && message.size() == 2) {
            pending->fail(std::make_exception_ptr(DiskScanError(message[1].is_string() ? message[1].get<std::string>() : message[1].dump())));
            owner->finish();
        }
    };
    const auto work = [root, context, handover](const ReplySender& sender) {
        try {
            DiskUsageResult result = scanDiskUsage(root, context, sender.cancelFlag(), [&sender](const DiskScanProgress& step) {
                sender.send(Json::array({ "progress", step.filesScanned, step.bytesScanned, toStdString(step.currentPath) }));
            });
            const std::int64_t scanned = result.tree.files;
            {
                const QMutexLocker lock(&handover->mutex);
                handover->result = std::move(result);
            }
            sender.send(Json::array({ "done", Json { { "scanned", scanned } } }));
        } catch (const ScanCancelled&) {
            // The owner has its result already.
        } catch (const std::exception& error) {
            sender.send(Json::array({ "error", error.what() }));
        }
    };
    const auto completeStopped = [pending] { pending->complete(std::nullopt); };
    co_await scan.start(work, onMessage, completeStopped);
    co_return co_await pending->wait();
}

} // namespace brenvik
