#include "hwtest/brightness_service.h"

#include "system/powershell_daemon.h"

#include <algorithm>
#include <exception>

namespace brenvik {

const QString kReadBrightnessCommand
    = QStringLiteral("$b = Get-CimInstance -Namespace root/wmi -ClassName WmiMonitorBrightness -ErrorAction SilentlyContinue; "
                     "if ($b) { @($b)[0].CurrentBrightness } else { -1 }");

QString setBrightnessCommand(int level)
{
    return QStringLiteral("$m = Get-CimInstance -Namespace root/wmi -ClassName WmiMonitorBrightnessMethods; "
                          "if ($m) { Invoke-CimMethod -InputObject @($m)[0] -MethodName WmiSetBrightness "
                          "-Arguments @{ Timeout = 1; Brightness = ")
        + QString::number(level) + QStringLiteral(" } | Out-Null; 'OK' } else { 'UNSUPPORTED' }");
}

BrightnessService::BrightnessService(CommandRunner run)
    : m_run(std::move(run))
{
}

BrightnessService::~BrightnessService()
{
    *m_alive = false;
}

QCoro::Task<std::optional<int>> BrightnessService::readBrightness()
{
    const CommandRunner run = m_run;
    QString reply;
    try {
        reply = co_await run(kReadBrightnessCommand);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    bool isNumber = false;
    const int level = reply.trimmed().toInt(&isNumber);
    if (!isNumber || level < 0 || level > 100) {
        co_return std::nullopt;
    }
    co_return level;
}

QCoro::Task<bool> BrightnessService::setBrightness(int level)
{
    const CommandRunner run = m_run;
    try {
        const QString reply = co_await run(setBrightnessCommand(std::clamp(level, 0, 100)));
        co_return reply.contains(QLatin1String("OK"));
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<std::optional<int>> BrightnessService::boostToMax()
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<int> before = co_await readBrightness();
    if (*alive) {
        co_await setBrightness(100);
    }
    co_return before;
}

QCoro::Task<void> BrightnessService::restore(QCoro::Task<std::optional<int>> before)
{
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<int> level;
    try {
        level = co_await std::move(before);
    } catch (const std::exception&) {
        co_return;
    }
    if (level && *alive) {
        co_await setBrightness(*level);
    }
}

const HolderDef<BrightnessService> brightnessServiceHolder { "brightnessService", [](AppContainer& container) {
                                                                PowerShellDaemon& daemon = container.read(powerShellDaemonHolder);
                                                                return std::make_unique<BrightnessService>(
                                                                    [&daemon](QString command) { return daemon.run(command); });
                                                            } };

} // namespace brenvik
