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

const QString kExpectedReadBrightness
    = QStringLiteral("$b = Get-CimInstance -Namespace root/wmi -ClassName WmiMonitorBrightness -ErrorAction SilentlyContinue; if "
                     "($b) { @($b)[0].CurrentBrightness } else { -1 }");

QString expectedSetBrightness(const char* level)
{
    return QStringLiteral(
               "$m = Get-CimInstance -Namespace root/wmi -ClassName WmiMonitorBrightnessMethods; if ($m) { Invoke-CimMethod "
               "-InputObject @($m)[0] -MethodName WmiSetBrightness -Arguments @{ Timeout = 1; Brightness = ")
        + QLatin1String(level) + QStringLiteral(" } | Out-Null; 'OK' } else { 'UNSUPPORTED' }");
}

FakeShell::Reply failedCommand(const char* message)
{
    return std::make_exception_ptr(ProbeTimeoutException(message));
}

} // namespace brenvik::testing
