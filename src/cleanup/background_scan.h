#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace brenvik {

class ReplyPort;
struct ReplyChannel;

// Thrown inside a worker whose scan was cancelled, to end its walk quietly.
class ScanCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "scan cancelled"; }
};

// The sending side of a scan's reply port, handed to its worker: each message
// (a JSON list whose first element is its tag, "progress", "done" or
// "error") reaches the owner's thread in order, or is dropped once the port
// was closed. Copies share one port.
class ReplySender {
public:
    void send(Json message) const;
    // Set when the scan was cancelled; the walk checks it at every entry.
    const std::atomic<bool>& cancelFlag() const;
    // Throws ScanCancelled once the scan was cancelled.
    void throwIfCancelled() const;

private:
    friend class BackgroundScan;
    std::shared_ptr<ReplyChannel> m_channel;
};

// The tag of a reply message (its first element), or empty when it has none.
QString replyTag(const Json& message);

// The handle of one background walk (the junk scan, the disk-space scan): a
// worker thread that talks to the owner's thread only by messages on a reply
// port. Owned by whoever started the scan, used on that thread.
class BackgroundScan {
public:
    BackgroundScan() = default;
    // Cancels.
    ~BackgroundScan();
    BackgroundScan(const BackgroundScan&) = delete;
    BackgroundScan& operator=(const BackgroundScan&) = delete;

    // Stops the walk at once: marks the scan stopped, tells the worker to stop
    // (it ends at its next entry and sends nothing more), closes the reply
    // port so that no message still on its way is handled, and completes the
    // waiting caller with the owner's stopped value. Harmless when repeated.
    void cancel();

    // Set by cancel(); the owner reads it after awaiting its result.
    bool stopped() const { return m_stopped; }
    // Whether the worker is there: from its start until the walk ended or was cancelled.
    bool hasWorker() const { return !m_worker.isNull(); }
    bool hasReplyPort() const { return !m_port.isNull(); }

    // For the start operations of the walks. Opens a new reply port whose
    // messages go to `onMessage`, starts `work` on a new worker thread with
    // its sending side and returns once the worker runs; `completeStopped`
    // completes the owner's pending result with its stopped value when the
    // scan is cancelled. A scan cancelled while its worker was starting is
    // cancelled once more, which stops that worker too.
    QCoro::Task<void> start(std::function<void(const ReplySender&)> work, std::function<void(const Json&)> onMessage,
        std::function<void()> completeStopped);

    // After the walk's last message ("done" or "error"): closes the port and
    // lets the worker go.
    void finish();

private:
    void closePort();

    bool m_stopped = false;
    std::uint64_t m_generation = 0;
    QPointer<QThread> m_worker;
    QPointer<ReplyPort> m_port;
    std::shared_ptr<ReplyChannel> m_channel;
    std::function<void()> m_completeStopped;
};

} // namespace brenvik
