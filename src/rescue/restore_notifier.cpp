#include "rescue/restore_notifier.h"

#include "system/enum_names.h"
#include "system/failure.h"

#include <QTimer>

#include <array>
#include <string_view>

namespace brenvik {

namespace {

constexpr std::array<std::string_view, 4> kRestoreActionNames { "none", "wifi", "drivers", "display" };

DisplayDriverRestoreResult launchFailed(const QString& packageFolder)
{
    DisplayDriverRestoreResult result;
    result.packageFolder = packageFolder;
    result.error = QStringLiteral("launch_failed");
    return result;
}

} // namespace

QString toString(RestoreAction action)
{
    return QStringLiteral("RestoreAction.") + enumValueName(kRestoreActionNames, action);
}

RescueRestoreNotifier::RescueRestoreNotifier(
    RescueRestoreServices services, bool elevated, std::optional<DisplayDriverRestoreResult> handoff)
    : m_services(std::move(services))
{
    m_state.isElevated = elevated;
    if (handoff) {
        m_state.packagePath = handoff->packageFolder;
        m_state.displayResult = handoff;
        if (!handoff->packageFolder.isEmpty()) {
            QTimer::singleShot(0, this, [this, folder = handoff->packageFolder] { loadPackage(folder); });
        }
    }
}

RescueRestoreNotifier::~RescueRestoreNotifier()
{
    *m_alive = false;
}

void RescueRestoreNotifier::setState(RescueRestoreState state)
{
    m_state = std::move(state);
    emit changed();
}

QCoro::Task<void> RescueRestoreNotifier::choosePackage(QString path)
{
    if (m_state.action != RestoreAction::none) {
        co_return;
    }
    RescueRestoreState next = m_state;
    next.packagePath = path.trimmed().replace(QLatin1Char('/'), QLatin1Char('\\'));
    next.package.reset();
    next.error.reset();
    next.wifiResult.reset();
    next.driversResult.reset();
    next.displayResult.reset();
    next.displayDriversRemaining = 0;
    setState(next);
    co_await loadPackage(next.packagePath);
}

QCoro::Task<void> RescueRestoreNotifier::loadPackage(QString path)
{
    const std::shared_ptr<bool> alive = m_alive;
    // Only the latest read is shown: an earlier one that ends later is dropped.
    const int generation = ++m_readGeneration;
    RescueRestoreState busy = m_state;
    busy.busy = true;
    setState(busy);
    std::optional<RescuePackageInfo> package;
    std::optional<QString> error;
    try {
        package = co_await m_services.readPackage(path);
    } catch (...) {
        error = describeProbeError(std::current_exception());
    }
    if (!*alive || generation != m_readGeneration) {
        co_return;
    }
    RescueRestoreState next = m_state;
    next.busy = false;
    if (package) {
        next.package = std::move(package);
    } else {
        next.error = std::move(error);
    }
    setState(next);
}

std::function<void(RestoreProgress)> RescueRestoreNotifier::progressFor(RestoreAction action)
{
    return [this, alive = m_alive, action](RestoreProgress progress) {
        if (!*alive || m_state.action != action) {
            return;
        }
        RescueRestoreState next = m_state;
        next.progress = progress;
        setState(next);
    };
}

QCoro::Task<void> RescueRestoreNotifier::restoreWifi()
{
    if (!m_state.package || m_state.action != RestoreAction::none) {
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    RescueRestoreState running = m_state;
    running.action = RestoreAction::wifi;
    running.wifiResult.reset();
    running.progress.reset();
    setState(running);
    RestoreMessage message;
    try {
        message = wifiRestoreMessage(co_await m_services.restoreWifi(running.packagePath, progressFor(RestoreAction::wifi)));
    } catch (...) {
        message = RestoreMessage { describeProbeError(std::current_exception()), false };
    }
    if (!*alive) {
        co_return;
    }
    RescueRestoreState next = m_state;
    next.action = RestoreAction::none;
    next.progress.reset();
    next.wifiResult = message;
    setState(next);
}

QCoro::Task<void> RescueRestoreNotifier::restoreDrivers()
{
    if (!m_state.package || m_state.action != RestoreAction::none) {
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    RescueRestoreState running = m_state;
    running.action = RestoreAction::drivers;
    running.driversResult.reset();
    running.progress.reset();
    running.displayResult.reset();
    running.displayDriversRemaining = 0;
    setState(running);
    RestoreMessage message;
    int remaining = 0;
    try {
        const DriverRestoreOutcome outcome
            = co_await m_services.restoreDrivers(running.packagePath, progressFor(RestoreAction::drivers));
        message = driverRestoreMessage(outcome);
        remaining = outcome.displayRemaining;
    } catch (...) {
        message = RestoreMessage { describeProbeError(std::current_exception()), false };
    }
    if (!*alive) {
        co_return;
    }
    RescueRestoreState next = m_state;
    next.action = RestoreAction::none;
    next.progress.reset();
    next.driversResult = message;
    next.displayDriversRemaining = remaining;
    setState(next);
}

QCoro::Task<void> RescueRestoreNotifier::startDisplayRestore()
{
    if (!m_state.package || m_state.action != RestoreAction::none || m_state.displayDriversRemaining == 0) {
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    RescueRestoreState running = m_state;
    running.action = RestoreAction::display;
    running.displayResult.reset();
    setState(running);
    bool started = false;
    try {
        co_await m_services.startDisplayHandoff(running.packagePath);
        started = true;
    } catch (...) {
        // Shown as "launch_failed"; the program keeps running.
    }
    if (!*alive) {
        co_return;
    }
    if (!started) {
        RescueRestoreState next = m_state;
        next.action = RestoreAction::none;
        next.displayResult = launchFailed(running.packagePath);
        setState(next);
        co_return;
    }
    // The detached installation waits for this process to end before it touches the graphics card.
    co_await m_services.disposePowerShell();
    m_services.exitProgram(0);
}

} // namespace brenvik
