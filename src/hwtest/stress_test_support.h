#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>

#include <memory>
#include <utility>
#include <vector>

namespace brenvik::testing {

// A reading that arrives when the test lets it: a sensor that hangs.
class Gate {
public:
    QCoro::Task<void> wait()
    {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_waiting.push_back(promise);
        co_await promise->future();
    }
    // Lets every waiting reading go on.
    void open()
    {
        for (const std::shared_ptr<QPromise<void>>& promise : std::exchange(m_waiting, {})) {
            promise->finish();
        }
    }
    int waiting() const { return static_cast<int>(m_waiting.size()); }

private:
    std::vector<std::shared_ptr<QPromise<void>>> m_waiting;
};

} // namespace brenvik::testing
