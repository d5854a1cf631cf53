#include "cleanup/background_scan.h"

#include "system/completion.h"

#include <QMutex>
#include <QMutexLocker>

#include <variant>

namespace brenvik {

// The owner's side of a reply port: lives on the owner's thread and hands
// every message of its own generation to the handler, until it is closed.
class ReplyPort : public QObject {
public:
    ReplyPort(std::uint64_t generation, std::function<void(const Json&)> handler)
        : m_generation(generation), m_handler(std::move(handler))
    {
    }

    void deliver(std::uint64_t generation, const Json& message)
    {
        if (m_closed || generation != m_generation) {
            return;
        }
        // The handler may close this port; it runs on a copy.
        const std::function<void(const Json&)> handler = m_handler;
        handler(message);
    }

    void close() { m_closed = true; }

private:
    std::uint64_t m_generation;
    std::function<void(const Json&)> m_handler;
    bool m_closed = false;
};

// What the worker and the owner share: the cancel flag and the way to the port.
struct ReplyChannel {
    std::atomic<bool> cancelled { false };
    QMutex mutex;
    ReplyPort* port = nullptr; // null once the port is closed
    std::uint64_t generation = 0;
};

void ReplySender::send(Json message) const
{
    const QMutexLocker lock(&m_channel->mutex);
    ReplyPort* const port = m_channel->port;
    if (port == nullptr) {
        return;
    }
    const std::uint64_t generation = m_channel->generation;
    QMetaObject::invokeMethod(
        port, [port, generation, message = std::move(message)] { port->deliver(generation, message); }, Qt::QueuedConnection);
}

const std::atomic<bool>& ReplySender::cancelFlag() const
{
    return m_channel->cancelled;
}

void ReplySender::throwIfCancelled() const
{
    if (m_channel->cancelled.load(std::memory_order_relaxed)) {
        throw ScanCancelled();
    }
}

BackgroundScan::~BackgroundScan()
{
    cancel();
}

void BackgroundScan::cancel()
{
    m_stopped = true;
    if (m_channel) {
        m_channel->cancelled = true;
    }
    m_worker.clear();
    closePort();
    if (const std::function<void()> complete = std::exchange(m_completeStopped, nullptr)) {
        complete();
    }
}

void BackgroundScan::closePort()
{
    if (m_channel) {
        const QMutexLocker lock(&m_channel->mutex);
        m_channel->port = nullptr;
    }
    if (ReplyPort* const port = m_port.data()) {
        port->close();
        port->deleteLater();
    }
    m_port.clear();
}

void BackgroundScan::finish()
{
    m_completeStopped = nullptr;
    m_worker.clear();
    closePort();
}

QCoro::Task<void> BackgroundScan::start(std::function<void(const ReplySender&)> work, std::function<void(const Json&)> onMessage,
    std::function<void()> completeStopped)
{
    m_completeStopped = std::move(completeStopped);
    const std::uint64_t generation = ++m_generation;
    auto* port = new ReplyPort(generation, std::move(onMessage));
    m_port = port;
    m_channel = std::make_shared<ReplyChannel>();
    m_channel->port = port;
    m_channel->generation = generation;

    ReplySender sender;
    sender.m_channel = m_channel;
    auto running = std::make_shared<Completion<std::monostate>>();
    QThread* worker = QThread::create([work = std::move(work), sender] {
        try {
            work(sender);
        } catch (...) {
            // A worker reports its own failures by message; nothing escapes the thread.
        }
    });
    // Delivered to this thread through the worker object, which outlives a port closed meanwhile.
    QObject::connect(worker, &QThread::started, worker, [running] { running->complete({}); }, Qt::QueuedConnection);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The channel may be gone from this scan (cancelled, restarted) by the time the worker runs.
    const std::shared_ptr<ReplyChannel> channel = m_channel;
    worker->start();
    co_await running->wait();
    if (m_channel == channel && !m_stopped) {
        // A walk that already ended (its last message handled) has no worker left to hold.
        if (!m_port.isNull()) {
            m_worker = worker;
        }
        co_return;
    }
    channel->cancelled = true;
    if (m_stopped) {
        cancel();
    }
}

QString replyTag(const Json& message)
{
    return message.is_array() && !message.empty() && message[0].is_string() ? toQString(message[0].get<std::string>()) : QString();
}

} // namespace brenvik
