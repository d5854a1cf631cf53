#include "cleanup/junk_scan.h"

#include "cleanup/junk_scan_result.h"
#include "system/completion.h"

namespace brenvik {

QCoro::Task<JunkScanResult> startJunkScan(BackgroundScan& scan, std::vector<CleanCategoryId> categories,
    std::function<void(CleanCategoryId category, int records)> progress, JunkScanContext context)
{
    auto pending = std::make_shared<Completion<JunkScanResult>>();
    QStringList names;
    for (const CleanCategoryId category : categories) {
        names.append(toString(category));
    }
    BackgroundScan* const owner = &scan;
    const auto onMessage = [pending, categories, progress, owner](const Json& message) {
        if (pending->isCompleted()) {
            return;
        }
        const QString tag = replyTag(message);
        if (tag == QStringLiteral("progress") && message.size() == 3 && message[1].is_string() && message[2].is_number_integer()) {
            if (const std::optional<CleanCategoryId> category = parseCleanCategoryId(message[1].get<std::string>()); category && progress) {
                progress(*category, message[2].get<int>());
            }
        } else if (tag == QStringLiteral("done") && message.size() == 2 && message[1].is_array()) {
            pending->complete(buildJunkScanResult(categories, message[1].get<std::vector<Json>>()));
            owner->finish();
        } else if (tag == QStringLiteral("error") && message.size() == 2) {
            pending->fail(std::make_exception_ptr(JunkScanError(message[1].is_string() ? message[1].get<std::string>() : message[1].dump())));
            owner->finish();
        }
    };
    const auto work = [names, context](const ReplySender& sender) {
        try {
            const std::vector<Json> records = scanJunkCategories(names, context, sender.cancelFlag(),
                [&sender](const QString& category, int count) { sender.send(Json::array({ "progress", toStdString(category), count })); });
            sender.send(Json::array({ "done", records }));
        } catch (const ScanCancelled&) {
            // The owner has its result already.
        } catch (const std::exception& error) {
            sender.send(Json::array({ "error", error.what() }));
        }
    };
    const auto completeStopped = [pending] { pending->complete(JunkScanResult()); };
    co_await scan.start(work, onMessage, completeStopped);
    co_return co_await pending->wait();
}

} // namespace brenvik
