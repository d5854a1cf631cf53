#include "hwtest/fake_shell_test_support.h"

#include "system/probe_errors.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace brenvik::testing {

BrightnessService::CommandRunner FakeShell::runner()
{
    return [this](QString command) -> QCoro::Task<QString> {
        sent << command;
        Reply reply = QStringLiteral("OK");
        if (!replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        }
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
        ++answered;
        if (const auto* error = std::get_if<std::exception_ptr>(&reply)) {
            std::rethrow_exception(*error);
        }
        co_return std::get<QString>(reply);
    };
}

FakeShell::Reply failedCommand(const char* message)
{
    return std::make_exception_ptr(ProbeTimeoutException(message));
}

} // namespace brenvik::testing
