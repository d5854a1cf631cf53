#include "cleanup/background_scan.h"

#include "system/completion.h"
#include "system/system_test_support.h"
#include "testing/test_support.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <variant>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;

// Completes once every event posted before it was handled.
std::shared_ptr<Completion<std::monostate>> postMarker()
{
    auto marker = std::make_shared<Completion<std::monostate>>();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [marker] { marker->complete({}); }, Qt::QueuedConnection);
    return marker;
}

TEST(BackgroundScan, MessagesArriveInOrderOnTheOwnersThread)
{
    BackgroundScan scan;
    std::vector<std::string> seen;
    auto done = std::make_shared<Completion<std::monostate>>();
    const QThread* handledOn = nullptr;
    await(scan.start(
        [](const ReplySender& sender) {
            sender.send(Json::array({ "progress", "a", 1 }));
            sender.send(Json::array({ "progress", "b", 2 }));
            sender.send(Json::array({ "done", Json::array() }));
        },
        [&](const Json& message) {
            handledOn = QThread::currentThread();
            seen.push_back(message[0].get<std::string>() + (message.size() > 2 ? ":" + message[1].get<std::string>() : ""));
            if (message[0] == "done") {
                scan.finish();
                done->complete({});
            }
        },
        [] {}));
    await(testing::completed(done));
    EXPECT_EQ(seen, (std::vector<std::string> { "progress:a", "progress:b", "done" }));
    EXPECT_EQ(handledOn, QThread::currentThread());
    EXPECT_FALSE(scan.hasWorker());
    EXPECT_FALSE(scan.hasReplyPort());
    EXPECT_FALSE(scan.stopped());
}

TEST(BackgroundScan, ALateDoneAfterACancelIsDropped)
{
    BackgroundScan scan;
    QSemaphore gate;
    auto sent = std::make_shared<std::shared_ptr<Completion<std::monostate>>>();
    int handled = 0;
    int stoppedValues = 0;
    await(scan.start(
        [&gate, sent](const ReplySender& sender) {
            gate.acquire();
            // Ignores the cancel on purpose, as a walk between two entries would.
            sender.send(Json::array({ "done", Json::array() }));
            *sent = postMarker();
        },
        [&](const Json&) { ++handled; }, [&] { ++stoppedValues; }));
    EXPECT_TRUE(scan.hasWorker());
    scan.cancel();
    scan.cancel();
    EXPECT_TRUE(scan.stopped());
    EXPECT_FALSE(scan.hasWorker());
    EXPECT_FALSE(scan.hasReplyPort());
    EXPECT_EQ(stoppedValues, 1) << "the waiting caller is completed once, at once";
    gate.release();
    const QDeadlineTimer deadline(10s);
    while (!*sent && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(*sent);
    await(testing::completed(*sent));
    EXPECT_EQ(handled, 0);
}

TEST(BackgroundScan, TheWorkerSeesTheCancelFlag)
{
    BackgroundScan scan;
    QSemaphore gate;
    auto ended = std::make_shared<std::atomic<int>>(0);
    await(scan.start(
        [&gate, ended](const ReplySender& sender) {
            gate.acquire();
            try {
                sender.throwIfCancelled();
                *ended = 1;
            } catch (const ScanCancelled&) {
                *ended = 2;
            }
        },
        [](const Json&) {}, [] {}));
    scan.cancel();
    gate.release();
    const QDeadlineTimer deadline(10s);
    while (*ended == 0 && !deadline.hasExpired()) {
        QThread::yieldCurrentThread();
    }
    EXPECT_EQ(*ended, 2);
}

} // namespace
} // namespace brenvik
